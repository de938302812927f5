// Reaching a catalogue from the command line: a catalogue file with its pictures beside it, or
// a catalogue service whose pictures are downloaded into the image cache.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/Mockup.h"
#include "common/Result.h"
#include "platform/ImageDownloader.h"
#include "platform/ImageSource.h"

namespace corvisto::cli {

/// The catalogue's mockups and the store their images are read from.
struct LoadedCatalogue {
    std::vector<Mockup> mockups;
    std::shared_ptr<const ImageSource> images;
    /// Set for a catalogue service: the downloader that brings a mockup's images in.
    std::shared_ptr<ImageDownloader> downloader;
};

/// Whether the text names a catalogue service rather than a file.
bool isServiceUrl(std::string_view text);

/// Loads a catalogue file (relative image URLs are read from its folder) or a catalogue
/// service. The error's message says which catalogue and why.
[[nodiscard]] Result<LoadedCatalogue> loadCatalogue(const std::string& catalogue);

/// Downloads the mockup's images into the image cache, with a progress line on a terminal;
/// a warning on `err` when some could not be downloaded. `quiet` leaves both out.
void prefetchMockup(const Mockup& mockup, ImageDownloader& downloader, std::ostream& err,
                    bool quiet = false);

}  // namespace corvisto::cli
