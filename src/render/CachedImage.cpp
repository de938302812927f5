/*
 * Looks up a URL text in the image source, reads the disk file behind it and decodes the bytes,
 * giving nothing at the first step that fails.
 */
#include "render/CachedImage.h"

#include "common/ReadFile.h"
#include "render/ImageDecoding.h"

namespace corvisto::CVHelper {

std::optional<Image> cachedImage(const ImageSource& source, const std::string& url) {
    if (!source.hasEntry(url)) {
        return std::nullopt;
    }
    const auto path = source.diskPath(url);
    if (!path) {
        return std::nullopt;
    }
    const auto bytes = readFileContents(*path);
    return bytes ? decodeImage(*bytes, StoredOrientation::Ignore) : std::nullopt;
}

}  // namespace corvisto::CVHelper
