// The on-screen keyboard is chosen from the kernel's list of input devices.
#include <gtest/gtest.h>

#include <string>

#include "app/OnScreenKeyboard.h"

namespace corvisto {
namespace {

// Feeds wantsOnScreenKeyboard() device lists put together from the blocks below, in the layout the
// kernel prints: lines of one device, then a blank line. The power button also has the "kbd"
// handler and a KEY line, so neither can count as proof of a keyboard.
constexpr const char* kPowerButton =
    "I: Bus=0019 Vendor=0000 Product=0001 Version=0000\n"
    "N: Name=\"Power Button\"\n"
    "H: Handlers=kbd event0 \n"
    "B: PROP=0\n"
    "B: EV=3\n"
    "B: KEY=10000000000000 0\n\n";
constexpr const char* kKeyboard =
    "I: Bus=0011 Vendor=0001 Product=0001 Version=ab41\n"
    "N: Name=\"AT Translated Set 2 keyboard\"\n"
    "H: Handlers=sysrq kbd event2 leds \n"
    "B: PROP=0\n"
    "B: EV=120013\n"
    "B: KEY=402000000 3803078f800d001 feffffdfffefffff fffffffffffffffe\n\n";
// PROP is a bit mask: 2 sets bit 1, which marks a direct device, while the touchpad's 5 sets only
// bits 0 and 2.
constexpr const char* kTouchScreen =
    "I: Bus=0018 Vendor=04f3 Product=2a1c Version=0100\n"
    "N: Name=\"ELAN Touchscreen\"\n"
    "H: Handlers=mouse1 event5 \n"
    "B: PROP=2\n"
    "B: EV=b\n"
    "B: KEY=400 0 0 0 0 0\n"
    "B: ABS=3273800000000003\n\n";
constexpr const char* kTouchpad =
    "N: Name=\"SYNA Touchpad\"\n"
    "H: Handlers=mouse0 event4 \n"
    "B: PROP=5\n"
    "B: EV=1b\n\n";

// Strips the last line's own newline too, so the text ends right after the ABS value.
std::string withoutBlankLine(std::string text) {
    while (text.ends_with('\n')) {
        text.pop_back();
    }
    return text;
}

TEST(OnScreenKeyboard, OnlyATouchScreenWithoutAKeyboardWantsIt) {
    struct Case {
        std::string devices;
        bool wanted;
    };
    for (const Case& c : {
             Case{"", false},
             Case{std::string(kPowerButton) + kKeyboard, false},
             Case{std::string(kPowerButton) + kTouchScreen, true},
             Case{std::string(kTouchScreen) + kKeyboard, false},
             Case{std::string(kPowerButton) + kTouchpad, false},  // a touchpad is not direct
             // The last device may end without a blank line.
             Case{std::string(kPowerButton) + withoutBlankLine(kTouchScreen), true},
         }) {
        // The cases have no names, so a failure prints the device list itself.
        EXPECT_EQ(wantsOnScreenKeyboard(c.devices), c.wanted) << c.devices;
    }
}

}  // namespace
}  // namespace corvisto
