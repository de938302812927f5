// corvisto-sample-art: writes the bundled pictures into the resources folder given.
#include <cstdio>
#include <filesystem>
#include <string>
#include <vips/vips8>

#include "Glyph.h"
#include "Waves.h"

namespace {

constexpr int kScreenWidth = 1170;
constexpr int kScreenHeight = 2532;

void writeBundledPictures(const std::filesystem::path& folder) {
    using corvisto::art::kWaveStyles;
    for (std::size_t i = 0; i < kWaveStyles.size(); ++i) {
        const auto file = folder / ("wave" + std::to_string(i + 1) + ".jpg");
        corvisto::art::drawWaves(kWaveStyles[i], kScreenWidth, kScreenHeight)
            .jpegsave(file.c_str(), vips::VImage::option()
                                        ->set("Q", 90)
                                        ->set("optimize_coding", true)
                                        ->set("strip", true));
    }
    corvisto::art::drawGlyph(1000).pngsave(
        (folder / "cv_glyph.png").c_str(),
        vips::VImage::option()->set("compression", 9)->set("strip", true));
}

}  // namespace

int main(int argc, char** argv) {
    if (VIPS_INIT(argv[0]) != 0) {
        std::fprintf(stderr, "corvisto-sample-art: libvips did not start\n");
        return 1;
    }
    if (argc != 2) {
        std::fprintf(stderr, "usage: corvisto-sample-art RESOURCES_FOLDER\n");
        return 2;
    }
    try {
        writeBundledPictures(argv[1]);
    } catch (const vips::VError& error) {
        std::fprintf(stderr, "corvisto-sample-art: %s\n", error.what());
        return 1;
    }
    return 0;
}
