/*
 * Reads the machine's model and system version from the environment, the os-release files and
 * uname. osVersion passes the text of the first os-release file it can open to versionIdOf and
 * falls back to the kernel release when that yields nothing. If uname fails as well, the result is
 * an empty string, not an error.
 */
#include "platform/DeviceInfo.h"

#include <sys/utsname.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>

namespace corvisto {
namespace {

std::string stripControlCharacters(std::string_view text) {
    const auto isControl = [](char c) { return std::iscntrl(static_cast<unsigned char>(c)) != 0; };
    while (!text.empty() && isControl(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && isControl(text.back())) {
        text.remove_suffix(1);
    }
    return std::string(text);
}

std::string unquote(std::string_view value) {
    // The length test keeps a lone quote from being taken as both the opening and the closing one.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
        value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    std::string text;
    for (std::size_t index = 0; index < value.size(); ++index) {
        // The backslash is dropped and the character after it kept, so a\"b becomes a"b; a
        // backslash at the very end stays.
        if (value[index] == '\\' && index + 1 < value.size()) {
            ++index;
        }
        text.push_back(value[index]);
    }
    return text;
}

}  // namespace

std::string deviceModel() {
    // A variable that is set but empty still counts, and gives an empty model.
    if (const char* simulated = std::getenv("SIMULATOR_MODEL_IDENTIFIER")) {
        return simulated;
    }
    utsname names{};
    if (uname(&names) != 0) {
        return {};
    }
    return stripControlCharacters(names.machine);
}

std::optional<std::string> versionIdOf(std::string_view osRelease) {
    constexpr std::string_view kKey = "VERSION_ID=";
    while (!osRelease.empty()) {
        const auto end = osRelease.find('\n');
        auto line = osRelease.substr(0, end);
        osRelease = end == std::string_view::npos ? std::string_view{} : osRelease.substr(end + 1);
        // Trailing blanks and a carriage return must go before unquote, which expects the closing
        // quote to be the last character.
        while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back()))) {
            line.remove_suffix(1);
        }
        // The first matching line decides: VERSION_ID="12" gives 12, and an empty value ends the
        // search with nothing.
        if (line.starts_with(kKey)) {
            auto value = unquote(line.substr(kKey.size()));
            return value.empty() ? std::nullopt : std::optional<std::string>(std::move(value));
        }
    }
    return std::nullopt;
}

std::string osVersion() {
    for (const char* path : {"/etc/os-release", "/usr/lib/os-release"}) {
        std::ifstream file(path);
        if (!file) {
            continue;
        }
        const std::string text((std::istreambuf_iterator<char>(file)),
                               std::istreambuf_iterator<char>());
        if (auto version = versionIdOf(text)) {
            return *version;
        }
        break;  // the first file found is the one that counts
    }
    utsname names{};
    return uname(&names) == 0 ? stripControlCharacters(names.release) : std::string{};
}

}  // namespace corvisto
