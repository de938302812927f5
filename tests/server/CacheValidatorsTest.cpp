/*
 * Checks the functions behind HTTP caching: writing and reading dates, building an entity tag from
 * a size and a modification time, and deciding from a client's headers whether its copy is current
 * or its requested range still applies. The cases start from kExample, a whole second, so that an
 * added fraction shows where precision must be dropped and where it must be kept.
 */
#include <gtest/gtest.h>

#include "server/CacheValidators.h"

namespace corvisto {
namespace {

using std::chrono::system_clock;

// Sun, 06 Nov 1994 08:49:37 GMT
const auto kExample = system_clock::from_time_t(784111777);

// 999 ms is still inside the second, so the fraction must be cut off: rounding to the nearest
// second would print 08:49:38.
TEST(CacheValidators, HttpDateIsImfFixdateInWholeSeconds) {
    EXPECT_EQ(httpDate(kExample + std::chrono::milliseconds(999)), "Sun, 06 Nov 1994 08:49:37 GMT");
}

TEST(CacheValidators, ParsesAllThreeDateForms) {
    for (const char* text : {"Sun, 06 Nov 1994 08:49:37 GMT", "Sunday, 06-Nov-94 08:49:37 GMT",
                             "Sun Nov  6 08:49:37 1994", " Sun, 06 Nov 1994 08:49:37 GMT "}) {
        EXPECT_EQ(parseHttpDate(text), kExample) << text;
    }
    // A valid date followed by more text is refused, so the parser has to consume the whole string
    // and not stop at the first match.
    for (const char* text :
         {"", "yesterday", "Sun, 06 Nov 1994 08:49:37 GMT trailing", "Sun, 06 Nov 1994"}) {
        EXPECT_FALSE(parseHttpDate(text)) << text;
    }
}

TEST(CacheValidators, EntityTagChangesWithSizeAndModificationTime) {
    const auto tag = entityTag(100, kExample);
    EXPECT_TRUE(tag.starts_with('"') && tag.ends_with('"')) << tag;
    EXPECT_NE(tag, entityTag(101, kExample));
    // A rewrite within the same second still changes the tag.
    EXPECT_NE(tag, entityTag(100, kExample + std::chrono::nanoseconds(1)));
}

struct Condition {
    const char* name;
    ConditionalHeaders headers;
    bool notModified;
};

class NotModified : public ::testing::TestWithParam<Condition> {};

TEST_P(NotModified, FollowsTheConditionalHeaders) {
    // The header carries whole seconds, but the file time here is 08:49:37.5. The same_second case
    // therefore needs the fraction dropped before comparing, or an unchanged file would always
    // look newer than the date its client holds.
    const auto modified = kExample + std::chrono::milliseconds(500);
    EXPECT_EQ(isNotModified(GetParam().headers, "\"abc\"", modified), GetParam().notModified);
}

INSTANTIATE_TEST_SUITE_P(
    Table, NotModified,
    ::testing::Values(Condition{"none", {}, false}, Condition{"same_tag", {"\"abc\"", {}}, true},
                      Condition{"weak_tag", {"W/\"abc\"", {}}, true},
                      Condition{"tag_in_list", {"\"x\", \"abc\"", {}}, true},
                      Condition{"star", {"*", {}}, true},
                      Condition{"other_tag", {"\"abd\"", {}}, false},
                      Condition{"same_second", {{}, "Sun, 06 Nov 1994 08:49:37 GMT"}, true},
                      Condition{"later", {{}, "Sun, 06 Nov 1994 09:00:00 GMT"}, true},
                      Condition{"earlier", {{}, "Sun, 06 Nov 1994 08:49:36 GMT"}, false},
                      Condition{"bad_date", {{}, "soon"}, false},
                      // If-None-Match decides alone when both are sent.
                      Condition{
                          "tag_beats_date", {"\"abd\"", "Sun, 06 Nov 1994 09:00:00 GMT"}, false}),
    [](const auto& test) { return std::string(test.param.name); });

// Stricter than the If-None-Match table: a weak tag fails here, and a date must equal
// Last-Modified exactly, so even one second later is refused. No header at all leaves the range
// valid.
TEST(CacheValidators, IfRangeKeepsTheRangeOnlyForTheSameVersion) {
    constexpr std::string_view kTag = "\"abc\"";
    constexpr std::string_view kDate = "Sun, 06 Nov 1994 08:49:37 GMT";
    struct Case {
        std::optional<std::string_view> ifRange;
        bool valid;
    };
    for (const auto& [ifRange, valid] :
         {Case{std::nullopt, true}, Case{kTag, true}, Case{kDate, true}, Case{" \"abc\" ", true},
          Case{"W/\"abc\"", false}, Case{"\"abd\"", false},
          Case{"Sun, 06 Nov 1994 08:49:38 GMT", false}}) {
        EXPECT_EQ(rangeStillValid(ifRange, kTag, kDate), valid) << ifRange.value_or("(none)");
    }
}

}  // namespace
}  // namespace corvisto
