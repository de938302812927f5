// What a catalogue's text may put on a terminal once made printable.
#include <gtest/gtest.h>

#include "cli/Command.h"

namespace corvisto::cli {
namespace {

// Feeds each text to printable() and compares the whole result. Control characters and the
// characters that force a text direction turn into one space each, other text passes unchanged,
// and a byte that is not valid UTF-8 becomes the replacement character. The name labels the test.
struct PrintableCase {
    const char* name;
    std::string_view text;
    std::string_view expected;
};

class PrintableTest : public ::testing::TestWithParam<PrintableCase> {};

TEST_P(PrintableTest, LeavesNothingThatSteersTheTerminal) {
    EXPECT_EQ(printable(GetParam().text), GetParam().expected);
}

// A character gives one space however many bytes it has: the two bytes of U+009B turn "x", U+009B,
// "31my" into "x 31my". Some literals are split because a hex escape swallows any hex digits after
// it, such as the "cba" behind \xAE. The names must be unique and made of letters, digits or
// underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(
    Texts, PrintableTest,
    ::testing::Values(
        PrintableCase{"PlainAndAccented", "Caf\xC3\xA9 \xE2\x80\x94 OK",
                      "Caf\xC3\xA9 \xE2\x80\x94 OK"},
        PrintableCase{"C0AndDelete", "a\x1B[31mb\tc\nd\x7F", "a [31mb c d "},
        // U+009B is the eight-bit control sequence introducer, U+0085 the next-line control.
        PrintableCase{"C1Controls",
                      "x\xC2\x9B"
                      "31my\xC2\x85z\xC2\x80\xC2\x9F",
                      "x 31my z  "},
        PrintableCase{"FirstCharactersAfterC1Stay", "\xC2\xA0\xC2\xA9", "\xC2\xA0\xC2\xA9"},
        PrintableCase{"BidiOverridesAndEmbeddings",
                      "a\xE2\x80\xAE"
                      "cba\xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
                      "a cba    "},
        PrintableCase{"BidiIsolates", "\xE2\x81\xA6x\xE2\x81\xA7\xE2\x81\xA8\xE2\x81\xA9", " x   "},
        PrintableCase{"MarksThatOnlyHintDirectionStay", "\xE2\x80\x8F\xE2\x81\xA5",
                      "\xE2\x80\x8F\xE2\x81\xA5"},
        PrintableCase{"LoneEightBitControlByte",
                      "a\x9B"
                      "b",
                      "a\xEF\xBF\xBD"
                      "b"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace corvisto::cli
