/*
 * Runs a table of Range header values and file sizes through evaluateRange and compares each
 * outcome. A part is given as its first byte and its length, so \"bytes=3-\" of 10 bytes is 3 and
 * 7.
 */
#include <gtest/gtest.h>

#include "server/ByteRange.h"

namespace corvisto {
namespace {

using Kind = RangeRequest::Kind;

TEST(ByteRangeTest, EvaluatesOneRangeAgainstTheFileSize) {
    struct Case {
        std::optional<std::string_view> header;
        std::uint64_t size;
        RangeRequest expected;
    };
    // Expected without a header, and also for malformed text, another unit, several ranges or an
    // end before the start.
    const RangeRequest whole{};
    // Expected when a well-formed range covers no byte: a start at or beyond the size, a suffix of
    // zero, or an empty file.
    const RangeRequest unsatisfiable{Kind::Unsatisfiable};
    // Numbers too large for 64 bits still count as large: as an end they are cut to the file's
    // last byte, as a start they are unsatisfiable.
    for (const auto& [header, size, expected] : {
             Case{std::nullopt, 10, whole},
             Case{"bytes=0-0", 10, {Kind::Part, 0, 1}},
             Case{"bytes=0-9", 10, {Kind::Part, 0, 10}},
             Case{"bytes=3-", 10, {Kind::Part, 3, 7}},
             Case{"bytes=9-20", 10, {Kind::Part, 9, 1}},
             Case{"bytes=-3", 10, {Kind::Part, 7, 3}},
             Case{"bytes=-30", 10, {Kind::Part, 0, 10}},
             Case{"bytes=0-99999999999999999999999", 10, {Kind::Part, 0, 10}},
             Case{"bytes=10-", 10, unsatisfiable},
             Case{"bytes=10-12", 10, unsatisfiable},
             Case{"bytes=99999999999999999999999-", 10, unsatisfiable},
             Case{"bytes=-0", 10, unsatisfiable},
             Case{"bytes=0-", 0, unsatisfiable},
             Case{"bytes=-5", 0, unsatisfiable},
             Case{"bytes=5-3", 10, whole},
             Case{"bytes=0-1,4-5", 10, whole},
             Case{"bytes=a-3", 10, whole},
             Case{"bytes=+1-3", 10, whole},
             Case{"bytes= 1-3", 10, whole},
             Case{"bytes=-", 10, whole},
             Case{"bytes=3", 10, whole},
             Case{"items=0-3", 10, whole},
             Case{"", 10, whole},
         }) {
        EXPECT_EQ(evaluateRange(header, size), expected)
            << header.value_or("(none)") << " of " << size;
    }
}

}  // namespace
}  // namespace corvisto
