/*
 * Decides from the kernel's text list of input devices whether the on-screen keyboard is wanted.
 * Reading the text and judging it are separate functions, so the judgement works on any text
 * passed in. The parser collects handlers, event bits and property bits line by line and judges a
 * device when its block ends. Findings add up over the devices, and one keyboard anywhere makes
 * the answer false.
 */
#include "app/OnScreenKeyboard.h"

#include <charconv>
#include <fstream>
#include <sstream>

namespace corvisto {
namespace {

// Bits of the kernel's input event types and device properties (linux/input-event-codes.h).
constexpr unsigned long long kAbsoluteAxes = 1ULL << 3;
constexpr unsigned long long kKeyRepeat = 1ULL << 20;
constexpr unsigned long long kDirectInput = 1ULL << 1;

/// The lowest word of a bitmap line such as "B: EV=120013" (words are hex, highest first).
unsigned long long lowestWord(std::string_view line, std::string_view prefix) {
    if (!line.starts_with(prefix)) {
        return 0;
    }
    std::string_view words = line.substr(prefix.size());
    if (const auto space = words.rfind(' '); space != std::string_view::npos) {
        words = words.substr(space + 1);
    }
    unsigned long long value = 0;
    // Text that is not hex leaves the value at 0, so no bit counts as set.
    std::from_chars(words.data(), words.data() + words.size(), value, 16);
    return value;
}

}  // namespace

bool wantsOnScreenKeyboard(std::string_view inputDevices) {
    bool touchScreen = false;
    bool keyboard = false;
    bool keyHandler = false;
    unsigned long long events = 0;
    unsigned long long properties = 0;
    const auto endDevice = [&] {
        // EV=120013 has bits 0, 1, 4, 17 and 20 set: bit 20 is key repeat, so with a kbd handler
        // in the same block the device is a keyboard.
        keyboard = keyboard || (keyHandler && (events & kKeyRepeat) != 0);
        touchScreen =
            touchScreen || ((properties & kDirectInput) != 0 && (events & kAbsoluteAxes) != 0);
        keyHandler = false;
        events = properties = 0;
    };
    std::istringstream lines{std::string(inputDevices)};
    for (std::string line; std::getline(lines, line);) {
        if (line.empty()) {
            endDevice();
        } else if (line.starts_with("H: Handlers=")) {
            // Spaces around the list let "kbd" match as a whole word at either end too.
            keyHandler = (' ' + line.substr(12) + ' ').find(" kbd ") != std::string::npos;
        } else if (line.starts_with("B: EV=")) {
            events = lowestWord(line, "B: EV=");
        } else if (line.starts_with("B: PROP=")) {
            properties = lowestWord(line, "B: PROP=");
        }
    }
    // Judges the last device when no blank line follows it; after a blank line the cleared values
    // change nothing.
    endDevice();
    return touchScreen && !keyboard;
}

std::string readInputDevices() {
    std::ifstream file("/proc/bus/input/devices");
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

}  // namespace corvisto
