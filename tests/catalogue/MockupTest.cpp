// Identity of catalogue records: which fields make two records equal, and that equal records hash
// alike.
#include <gtest/gtest.h>

#include <unordered_set>

#include "catalogue/Mockup.h"

namespace corvisto {
namespace {

// Type, zIndex and file all differ between the two equal layers, so bringing any of them into the
// comparison breaks this test.
TEST(MockupIdentity, LayersAreEqualByIdAlone) {
    const Layer frame{"one", "FRAME", 1, std::nullopt, File{"a", "b"}};
    const Layer sameIdOtherEverything{"one", "SCREENSHOT", 7, std::nullopt, std::nullopt};
    const Layer otherId{"two", "FRAME", 1, std::nullopt, File{"a", "b"}};
    EXPECT_EQ(frame, sameIdOtherEverything);
    EXPECT_NE(frame, otherId);
    EXPECT_EQ(std::hash<Layer>{}(frame), std::hash<Layer>{}(sameIdOtherEverything));
    // Three layers go in and two stay, because the set treats the first two as one. That needs
    // equal hashes as well as operator==.
    EXPECT_EQ((std::unordered_set<Layer>{frame, sameIdOtherEverything, otherId}.size()), 2u);
}

// Each unequal variation differs from the first in one field that counts, and the equal one
// differs in both fields that don't: the file's url and the id.
TEST(MockupIdentity, ColorVariationsAreEqualByColorAndFileName) {
    const ColorVariation red{"#F00", {"red.png", "https://a/red.png"}, "v1"};
    const ColorVariation sameOtherUrlAndId{"#F00", {"red.png", "https://b/red.png"}, "v2"};
    const ColorVariation otherName{"#F00", {"red2.png", "https://a/red.png"}, "v1"};
    const ColorVariation otherColor{"#E00", {"red.png", "https://a/red.png"}, "v1"};
    EXPECT_EQ(red, sameOtherUrlAndId);
    EXPECT_NE(red, otherName);
    EXPECT_NE(red, otherColor);
    // The hash reads the colour only.
    EXPECT_EQ(std::hash<ColorVariation>{}(red), std::hash<ColorVariation>{}(otherName));
}

// The copies change one field each, so the title is shown not to matter and the id to be enough.
TEST(MockupIdentity, MockupsAreEqualByIdAlone) {
    Mockup first;
    first.id = "m1";
    first.title = "Phone";
    Mockup renamed = first;
    renamed.title = "Other";
    Mockup other = first;
    other.id = "m2";
    EXPECT_EQ(first, renamed);
    EXPECT_NE(first, other);
    EXPECT_EQ(std::hash<Mockup>{}(first), std::hash<Mockup>{}(renamed));
}

}  // namespace
}  // namespace corvisto
