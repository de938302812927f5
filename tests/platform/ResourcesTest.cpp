/*
 * Checks that loadResource gives the bytes of bundled images and nothing for unknown, empty or
 * escaping names.
 */
#include <gtest/gtest.h>

#include "platform/Resources.h"

namespace corvisto {
namespace {

TEST(Resources, BundledFilesAreFound) {
    for (const char* name : {"wave1.jpg", "wave2.jpg", "wave3.jpg", "cv_glyph.png"}) {
        auto bytes = loadResource(name);
        ASSERT_TRUE(bytes.has_value()) << name;
        // The low bound catches empty files without tying the test to exact sizes.
        EXPECT_GT((*bytes)->size(), 100u) << name;
    }
}

TEST(Resources, MissingOrEscapingNamesGiveNothing) {
    EXPECT_FALSE(loadResource("wave99.jpg").has_value());
    EXPECT_FALSE(loadResource("").has_value());
    EXPECT_FALSE(loadResource("../CMakeLists.txt").has_value());
}

}  // namespace
}  // namespace corvisto
