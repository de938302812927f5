#include "render/CachedImage.h"

#include <fstream>

#include "common/Bytes.h"
#include "render/ImageDecoding.h"

namespace corvisto::CVHelper {

namespace {

std::optional<ByteVector> readFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        return std::nullopt;
    }
    const std::streamoff size = file.tellg();
    if (size < 0) {
        return std::nullopt;
    }
    ByteVector bytes(static_cast<std::size_t>(size));
    file.seekg(0);
    if (!file.read(reinterpret_cast<char*>(bytes.data()), size)) {
        return std::nullopt;
    }
    return bytes;
}

}  // namespace

std::optional<Image> cachedImage(const ImageSource& source, const std::string& url) {
    if (!source.hasEntry(url)) {
        return std::nullopt;
    }
    const auto path = source.diskPath(url);
    const auto bytes = path ? readFile(*path) : std::nullopt;
    return bytes ? decodeImage(*bytes, StoredOrientation::Ignore) : std::nullopt;
}

}  // namespace corvisto::CVHelper
