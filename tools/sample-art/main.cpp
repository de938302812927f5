// corvisto-sample-art: writes the bundled pictures and the sample catalogue into the resources
// folder given.
#include <cstdio>
#include <exception>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>
#include <vips/vips8>

#include "Glyph.h"
#include "SampleCatalogue.h"
#include "Waves.h"

namespace {

// The run has two stages joined by files on disk: the waves and the glyph are drawn into the
// folder, then the waves are loaded back and passed on to build the catalogue. With
// --catalogue-only the first stage is skipped, so the wave files must already be there. The exit
// code is 0 on success, 1 when libvips or the work fails, and 2 for a wrong command line.
constexpr int kScreenWidth = 1170;
constexpr int kScreenHeight = 2532;

// Writing and reading back both get their names here, so they stay in step; index 0 is wave1.jpg.
std::filesystem::path wavePath(const std::filesystem::path& folder, std::size_t index) {
    return folder / ("wave" + std::to_string(index + 1) + ".jpg");
}

void writeBundledPictures(const std::filesystem::path& folder) {
    using corvisto::art::kWaveStyles;
    for (std::size_t i = 0; i < kWaveStyles.size(); ++i) {
        corvisto::art::drawWaves(kWaveStyles[i], kScreenWidth, kScreenHeight)
            .jpegsave(wavePath(folder, i).c_str(), vips::VImage::option()
                                                       ->set("Q", 90)
                                                       ->set("optimize_coding", true)
                                                       ->set("strip", true));
    }
    corvisto::art::drawGlyph(1000).pngsave(
        (folder / "cv_glyph.png").c_str(),
        vips::VImage::option()->set("compression", 9)->set("strip", true));
}

int usage() {
    std::fprintf(stderr,
                 "usage: corvisto-sample-art RESOURCES_FOLDER [--catalogue-only] [--preview DIR]\n"
                 "  --catalogue-only  keep the bundled pictures, redraw the sample catalogue\n"
                 "  --preview DIR     also write full-size composites of every sample to DIR\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    // Must come before any other libvips call.
    if (VIPS_INIT(argv[0]) != 0) {
        std::fprintf(stderr, "corvisto-sample-art: libvips did not start\n");
        return 1;
    }
    if (argc < 2) {
        return usage();
    }
    const std::filesystem::path folder = argv[1];
    bool pictures = true;
    std::filesystem::path previews;
    for (int i = 2; i < argc; ++i) {
        const std::string_view option = argv[i];
        if (option == "--catalogue-only") {
            pictures = false;
        } else if (option == "--preview" && i + 1 < argc) {
            previews = argv[++i];
            std::filesystem::create_directories(previews);
        } else {
            return usage();
        }
    }
    try {
        if (pictures) {
            writeBundledPictures(folder);
        }
        std::vector<vips::VImage> waves;
        for (std::size_t i = 0; i < corvisto::art::kWaveStyles.size(); ++i) {
            // Loading the saved files, even those just drawn, gives the catalogue the same
            // compressed pixels with or without --catalogue-only.
            waves.push_back(vips::VImage::new_from_file(wavePath(folder, i).c_str()));
        }
        corvisto::art::writeSampleCatalogue(folder / "sample", waves, previews);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "corvisto-sample-art: %s\n", error.what());
        return 1;
    }
    return 0;
}
