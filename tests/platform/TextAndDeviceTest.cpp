/*
 * Drives small platform helpers with literal inputs: repair of ill-formed UTF-8, recognition of
 * image signatures, and reading of the system version and device model. Table rows use EXPECT
 * checks and print their name or input, so one failing row does not hide the rest. The device
 * model tests change a process-wide environment variable, which is why the overrides are scoped
 * objects.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/DeviceInfo.h"
#include "platform/ImageSniff.h"
#include "platform/ScopedTestConditions.h"
#include "platform/Utf8.h"

namespace corvisto {
namespace {

TEST(Utf8, IllFormedSequencesAreReplacedOneMaximalPartAtATime) {
    const std::string r = "\xEF\xBF\xBD";
    struct Case {
        const char* name;
        std::string bytes;
        std::string expected;
    };
    // In "\xE2\x82z" the first two bytes are a valid start of a three-byte sequence, so they
    // become one U+FFFD. In "\xE0\x80\xAF" the 80 can't follow E0, so each byte is replaced
    // separately, giving three.
    const Case cases[] = {
        {"ascii", "Service Unavailable", "Service Unavailable"},
        {"valid multibyte", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB1",
         "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x93\xB1"},
        {"empty", "", ""},
        {"stray continuation", "a\x80z", "a" + r + "z"},
        {"two stray continuations", "\x80\xBF", r + r},
        {"truncated three-byte", "\xE2\x82z", r + "z"},
        {"truncated at the end", "ok\xF0\x9F\x93", "ok" + r},
        {"overlong two-byte", "\xC0\xAF", r + r},
        {"overlong three-byte", "\xE0\x80\xAF", r + r + r},
        {"surrogate", "\xED\xA0\x80", r + r + r},
        {"above U+10FFFF", "\xF4\x90\x80\x80", r + r + r + r},
        {"invalid lead", "\xFF\xFE", r + r},
        {"NUL kept", std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(toValidUtf8(testCase.bytes), testCase.expected) << testCase.name;
    }
}

TEST(ImageSniff, RecognisesTheSignaturesOfDecodableFormats) {
    struct Case {
        const char* name;
        std::string start;
        bool expected;
    };
    // The explicit lengths keep the leading zero bytes, which would otherwise end the literal.
    const std::string heicBox = std::string("\0\0\0\x18", 4) + "ftypheic" + std::string(4, '\0');
    // The major brand "abcd" is unknown, so recognition depends on scanning the compatible brands,
    // where "mif1" is second, at offset 20.
    const std::string mif1Compatible =
        std::string("\0\0\0\x1C", 4) + "ftypabcd" + std::string(4, '\0') + "xxxxmif1";
    const Case cases[] = {
        {"png", "\x89PNG\r\n\x1A\n....", true},
        {"jpeg", "\xFF\xD8\xFF\xE0....", true},
        {"webp", std::string("RIFF\x10\0\0\0WEBPVP8 ", 16), true},
        {"heic", heicBox, true},
        {"heif by compatible brand", mif1Compatible, true},
        {"mp4", std::string("\0\0\0\x18", 4) + "ftypisom" + std::string(4, '\0'), false},
        {"riff that is not webp", std::string("RIFF\x10\0\0\0WAVEfmt ", 16), false},
        {"gif", "GIF89a", false},
        {"html", "<html><body>404</body></html>", false},
        {"empty", "", false},
        {"png cut short", "\x89PNG", false},
    };
    for (const auto& testCase : cases) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(testCase.start.data());
        EXPECT_EQ(looksLikeImage({bytes, testCase.start.size()}), testCase.expected)
            << testCase.name;
    }
}

TEST(DeviceInfo, VersionIdIsReadFromOsRelease) {
    struct Case {
        const char* text;
        std::optional<std::string> expected;
    };
    // The key must start its line, quotes and a trailing carriage return are stripped, and an
    // empty value counts as absent.
    const Case cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nVERSION_ID=\"12\"\nID=debian\n", "12"},
        {"ID=ubuntu\nVERSION_ID=22.04\n", "22.04"},
        {"VERSION_ID='3.19.1'\r\n", "3.19.1"},
        {"ID=arch\nBUILD_ID=rolling\n", std::nullopt},
        {"VERSION_ID=\"\"\n", std::nullopt},
        {"XVERSION_ID=1\n", std::nullopt},
    };
    for (const auto& testCase : cases) {
        EXPECT_EQ(versionIdOf(testCase.text), testCase.expected) << testCase.text;
    }
    // This reads the host itself, so only non-emptiness can be asserted.
    EXPECT_FALSE(osVersion().empty());
}

TEST(DeviceInfo, TheSimulatorModelWinsOverTheMachine) {
    {
        // The inner block ends this override before the next one starts.
        testing::ScopedEnvironment simulated("SIMULATOR_MODEL_IDENTIFIER", "iPhone14,2");
        EXPECT_EQ(deviceModel(), "iPhone14,2");
    }
    testing::ScopedEnvironment none("SIMULATOR_MODEL_IDENTIFIER", std::nullopt);
    const auto machine = deviceModel();
    EXPECT_FALSE(machine.empty());
    // A string built from a whole fixed-size buffer would carry its padding zeros.
    EXPECT_EQ(machine.find('\0'), std::string::npos);
}

}  // namespace
}  // namespace corvisto
