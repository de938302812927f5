// Font lookup by PostScript and family name, and glyph coverage of the scripts text may use.
#include <gtest/gtest.h>
#include <pango/pangoft2.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "render/FontLookup.h"

namespace corvisto {
namespace {

struct FoundCase {
    std::string name;
    std::string family;
    std::string postscriptName;
};

class FontLookupFoundTest : public ::testing::TestWithParam<FoundCase> {};

TEST_P(FontLookupFoundTest, ResolvesToTheNamedFace) {
    const auto face = findFont(GetParam().name);
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ(face->family, GetParam().family);
    EXPECT_EQ(face->postscriptName, GetParam().postscriptName);
    // Pango skips Type 1 files, which fonts-urw-base35 installs beside the OpenType ones.
    EXPECT_TRUE(face->file.ends_with(".otf") || face->file.ends_with(".ttf") ||
                face->file.ends_with(".ttc"))
        << face->file;
}

INSTANTIATE_TEST_SUITE_P(
    Names, FontLookupFoundTest,
    ::testing::Values(
        // The default: a PostScript name served by its metric-compatible face.
        FoundCase{"Times-Roman", "Nimbus Roman", "NimbusRoman-Regular"},
        FoundCase{"Times-Bold", "Nimbus Roman", "NimbusRoman-Bold"},
        FoundCase{"Times-BoldItalic", "Nimbus Roman", "NimbusRoman-BoldItalic"},
        FoundCase{"Helvetica-BoldOblique", "Nimbus Sans", "NimbusSans-BoldItalic"},
        FoundCase{"Times", "Nimbus Roman", "NimbusRoman-Regular"},
        // Exact PostScript names, as fontconfig compares them: case and blanks do not count.
        FoundCase{"NimbusRoman-Bold", "Nimbus Roman", "NimbusRoman-Bold"},
        FoundCase{"nimbusroman-bold", "Nimbus Roman", "NimbusRoman-Bold"},
        FoundCase{"DejaVuSans-Bold", "DejaVu Sans", "DejaVuSans-Bold"},
        // Family names, as the font chooser writes them: the regular face.
        FoundCase{"Nimbus Roman", "Nimbus Roman", "NimbusRoman-Regular"},
        FoundCase{"DejaVu Sans", "DejaVu Sans", "DejaVuSans"},
        FoundCase{"WenQuanYi Micro Hei", "WenQuanYi Micro Hei", "WenQuanYiMicroHei"}));

TEST(FontLookupTest, FindsNothingRatherThanAnotherFont) {
    // fontconfig itself would answer every one of these with some sans or serif font.
    for (const std::string name :
         {"", "No Such Font", "serif", "sans-serif", "Times-Wibble", "Nimbus-", "-Bold"}) {
        EXPECT_FALSE(findFont(name).has_value()) << name;
    }
}

TEST(FontLookupTest, DescriptionKeepsPangoFromReadingTheFamilyAsAStyle) {
    const auto face = findFont("Times-Roman");
    ASSERT_TRUE(face.has_value());
    EXPECT_EQ(fontDescription(*face, 26), "Nimbus Roman, 26");
    const auto bold = findFont("DejaVuSans-Bold");
    ASSERT_TRUE(bold.has_value());
    EXPECT_EQ(fontDescription(*bold, 12), "DejaVu Sans Bold 12");
}

TEST(FontLookupTest, GivesTheSameAnswersFromManyThreads) {
    const std::vector<std::string> names{"Times-Roman", "DejaVu Sans", "No Such Font",
                                         "Helvetica-Bold"};
    std::vector<std::optional<FontFace>> expected;
    for (const auto& name : names) {
        expected.push_back(findFont(name));
    }
    std::vector<std::thread> threads;
    std::vector<int> mismatches(4, 0);
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int round = 0; round < 20; ++round) {
                const auto i = static_cast<std::size_t>(round + t) % names.size();
                mismatches[static_cast<std::size_t>(t)] += findFont(names[i]) != expected[i];
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    EXPECT_EQ(mismatches, std::vector<int>(4, 0));
}

struct GObjectRelease {
    void operator()(gpointer object) const { g_object_unref(object); }
};

/// How many characters of `text` Pango can find no glyph for when it lays the text out in
/// `face`, with the same per-glyph fallback as the overlays get.
int unknownGlyphs(const FontFace& face, const std::string& text) {
    const std::unique_ptr<PangoFontMap, GObjectRelease> fontMap(pango_ft2_font_map_new());
    const std::unique_ptr<PangoContext, GObjectRelease> context(
        pango_font_map_create_context(fontMap.get()));
    const std::unique_ptr<PangoLayout, GObjectRelease> layout(pango_layout_new(context.get()));
    PangoFontDescription* description =
        pango_font_description_from_string(fontDescription(face, 26).c_str());
    pango_layout_set_font_description(layout.get(), description);
    pango_font_description_free(description);
    pango_layout_set_text(layout.get(), text.c_str(), -1);
    return pango_layout_get_unknown_glyphs_count(layout.get());
}

TEST(FontLookupTest, InstalledFontsCoverEveryScriptFromTheDefaultFont) {
    const auto face = findFont("Times-Roman");
    ASSERT_TRUE(face.has_value());
    for (const std::string text :
         {"Hello", "Ærøskøbing Éçàñ Zoë ŁŚŻ", "مرحبا بالعالم", "שלום עולם", "你好世界",
          "こんにちは カタカナ", "한국어 텍스트", "Привет мир", "Γειά σου"}) {
        EXPECT_EQ(unknownGlyphs(*face, text), 0) << text;
    }
}

}  // namespace
}  // namespace corvisto
