// Captions: right-to-left text at the right, left-to-right at the left, Japanese wrapped
// between characters, sizes shrunk to fit the lines and never below the smallest, emoji drawn,
// and text no font can draw reported instead of drawn as boxes.
#include <gtest/gtest.h>

#include <cmath>

#include "batch/CaptionLayout.h"
#include "render/Raster.h"

namespace corvisto::batch {
namespace {

// Builds the request the tests start from: one title in a box of 400 by 160 pixels, with sizes
// from 40 down to 16. What is not set here, such as the style's alignment and line limit, keeps
// its default, so a test changes only the fields it is about.
CaptionRequest request(const std::string& title, const std::string& language,
                       TextDirection direction = TextDirection::LeftToRight) {
    CaptionRequest request;
    request.text = {title, ""};
    request.language = language;
    request.direction = direction;
    request.boxWidth = 400;
    request.boxHeight = 160;
    request.largestSize = 40;
    request.smallestSize = 16;
    return request;
}

// Ink coordinates count from the box's top left corner, and the limits are inclusive: ink at x 390
// with width 10 ends at 400 and passes. The image must have the box's exact size however little of
// it is inked. Callers assert that the caption exists before they dereference it for this check.
void expectInsideBox(const FittedCaption& caption, const CaptionRequest& request) {
    EXPECT_GE(caption.ink.x, 0);
    EXPECT_GE(caption.ink.y, 0);
    EXPECT_LE(caption.ink.x + caption.ink.width, request.boxWidth);
    EXPECT_LE(caption.ink.y + caption.ink.height, request.boxHeight);
    EXPECT_EQ(caption.image.width(), request.boxWidth);
    EXPECT_EQ(caption.image.height(), request.boxHeight);
}

// Start and End name sides of the reading direction, not of the box, so each lands on opposite
// sides for English and Arabic.
TEST(CaptionLayout, StartAlignmentFollowsTheLanguagesDirection) {
    struct Case {
        std::string text;
        std::string language;
        TextDirection direction;
        CaptionAlignment alignment;
        bool atLeft;
        bool atRight;
    };
    const std::vector<Case> cases = {
        {"Hello world", "en", TextDirection::LeftToRight, CaptionAlignment::Start, true, false},
        {"مرحبا بالعالم", "ar", TextDirection::RightToLeft, CaptionAlignment::Start, false, true},
        {"שלום עולם", "he", TextDirection::RightToLeft, CaptionAlignment::Start, false, true},
        {"Hello world", "en", TextDirection::LeftToRight, CaptionAlignment::End, false, true},
        {"مرحبا بالعالم", "ar", TextDirection::RightToLeft, CaptionAlignment::End, true, false},
        {"Hello world", "en", TextDirection::LeftToRight, CaptionAlignment::Center, false, false},
    };
    for (const Case& each : cases) {
        CaptionRequest wanted = request(each.text, each.language, each.direction);
        wanted.style.alignment = each.alignment;
        const auto caption = fitCaption(wanted);
        ASSERT_TRUE(caption.has_value()) << caption.error().message;
        expectInsideBox(*caption, wanted);
        // Both gaps are measured from the ink: ink at x 3 with width 150 leaves 3 pixels at the
        // left and 400 - 153 = 247 at the right.
        const double left = caption->ink.x;
        const double right = wanted.boxWidth - (caption->ink.x + caption->ink.width);
        // Comparing with the flag checks both ways: the wanted side must have a gap under 8 pixels
        // and the other side must not. Text filling the whole width would therefore fail, which is
        // why the samples are short.
        EXPECT_EQ(left < 8, each.atLeft) << each.text << " left gap " << left;
        EXPECT_EQ(right < 8, each.atRight) << each.text << " right gap " << right;
        if (!each.atLeft && !each.atRight) {
            EXPECT_NEAR(left, right, 4) << each.text;
        }
    }
}

TEST(CaptionLayout, JapaneseWrapsBetweenCharactersWithoutSpaces) {
    // At about one em each, these 24 characters need some 960 pixels at size 40 but only 384 at
    // size 16, which would fit one line of the box. Asking for two lines or more thus also demands
    // that wrapping is preferred to shrinking that far.
    CaptionRequest wanted = request("すべての写真をひとつの場所にまとめて整理できます", "ja");
    wanted.style.maxLines = 3;
    const auto caption = fitCaption(wanted);
    ASSERT_TRUE(caption.has_value()) << caption.error().message;
    EXPECT_GE(caption->titleLines, 2);
    EXPECT_LE(caption->titleLines, 3);
    expectInsideBox(*caption, wanted);
}

TEST(CaptionLayout, SizeShrinksToTheLinesAndStopsAtTheSmallest) {
    const auto shortCaption = fitCaption(request("Short", "en"));
    ASSERT_TRUE(shortCaption.has_value());
    EXPECT_EQ(shortCaption->size, 40);
    EXPECT_EQ(shortCaption->titleLines, 1);

    CaptionRequest longer =
        request("Everything you photograph, sorted by day, place and people", "en");
    const auto shrunk = fitCaption(longer);
    ASSERT_TRUE(shrunk.has_value()) << shrunk.error().message;
    EXPECT_LT(shrunk->size, 40);
    EXPECT_GE(shrunk->size, 16);
    // The limit of two lines comes from the style's default, as the request sets none.
    EXPECT_LE(shrunk->titleLines, 2);
    expectInsideBox(*shrunk, longer);

    // The same text is now held to one line of at least 30 pixels. Its 58 characters would have to
    // average under 7 pixels each to fit 400, so fitting has to fail.
    longer.style.maxLines = 1;
    longer.smallestSize = 30;
    const auto tooLong = fitCaption(longer);
    ASSERT_FALSE(tooLong.has_value());
    EXPECT_EQ(tooLong.error().code, kCaptionTooLongCode);
    // The message repeats the line limit and smallest size set just above, so these numbers must
    // change together.
    EXPECT_NE(tooLong.error().message.find("does not fit 1 lines at the smallest size (30 px)"),
              std::string::npos)
        << tooLong.error().message;
}

TEST(CaptionLayout, SubtitleSitsBelowTheTitleInsideTheBox) {
    CaptionRequest wanted = request("Plan your week", "en");
    wanted.text.subtitle = "Lists that sort themselves";
    const auto caption = fitCaption(wanted);
    ASSERT_TRUE(caption.has_value()) << caption.error().message;
    EXPECT_EQ(caption->subtitleLines, 1);
    expectInsideBox(*caption, wanted);
    // Title and subtitle make a taller block than the title alone.
    const auto alone = fitCaption(request("Plan your week", "en"));
    ASSERT_TRUE(alone.has_value());
    // The ratio is strict: a title with 30 pixels of ink needs more than 39 once the subtitle is
    // added, so a subtitle left out or drawn over the title fails.
    EXPECT_GT(caption->ink.height, alone->ink.height * 1.3);
}

TEST(CaptionLayout, EmojiAreDrawnInColour) {
    const auto caption = fitCaption(request("Party \U0001F389", "en"));
    ASSERT_TRUE(caption.has_value()) << caption.error().message;
    const auto raster = renderRaster(caption->image);
    ASSERT_TRUE(raster.has_value());
    bool coloured = false;
    for (int y = 0; y < raster->height() && !coloured; ++y) {
        for (int x = 0; x < raster->width() && !coloured; ++x) {
            const Rgba pixel = raster->pixel(x, y);
            // Grey, black and white have equal red and blue, so plain text in those colours never
            // counts. The alpha limit leaves out faint edge pixels, and one match ends both loops.
            coloured = pixel.alpha > 0.9 && std::abs(pixel.red - pixel.blue) > 0.3;
        }
    }
    EXPECT_TRUE(coloured) << "the emoji was not drawn in colour";
}

TEST(CaptionLayout, CharactersNoFontDrawsAreReported) {
    // U+10FFFD is a private-use character, to which Unicode gives no meaning. One such character
    // fails the whole caption, although the word before it could be drawn.
    const auto caption = fitCaption(request("Private \U0010FFFD", "en"));
    ASSERT_FALSE(caption.has_value());
    EXPECT_EQ(caption.error().code, kMissingGlyphsCode);
}

}  // namespace
}  // namespace corvisto::batch
