/*
 * Supplies decoded pictures and their sizes to a render, doing the costly work only on a miss. A
 * lookup goes to the memory cache first, then, for catalogue images, to the optional store, and
 * last to the decoder. Results pass through keep(), which materializes them before they are
 * cached. Keys are built from what determines the pixels, and an empty key means the result is not
 * cached.
 */
#include "render/RenderAssets.h"

#include <functional>
#include <string_view>

#include "common/ReadFile.h"
#include "render/CachedImage.h"
#include "render/GeometricOperations.h"
#include "render/ImageDecoding.h"
#include "render/RenderLog.h"

namespace corvisto {

namespace {

std::string sizeText(SizeD size) {
    return formatDouble(size.width) + "x" + formatDouble(size.height);
}

}  // namespace

// m_cache is always usable because it falls back to the object's own cache; m_sharedCache stays
// null in that case, which is how checkpoint() tells the two apart.
RenderAssets::RenderAssets(const ImageSource& images, AssetCache* cache,
                           const DecodedPictureStore* store)
    : m_images(images)
    , m_sharedCache(cache)
    , m_cache(cache ? cache : &m_ownCache)
    , m_store(store) {}

// The length in front keeps a text containing the separator from running into the next field:
// "a|b" becomes "3:a|b".
std::string RenderAssets::keyField(std::string_view text) {
    return std::to_string(text.size()) + ":" + std::string(text);
}

std::string RenderAssets::adjustmentsKey(const std::optional<ImageAdjustments>& adjustments) {
    if (!adjustments) {
        return "unadjusted";
    }
    return "adjusted:" + formatDouble(adjustments->brightness) + "," +
           formatDouble(adjustments->contrast) + "," + formatDouble(adjustments->saturation) + "," +
           formatDouble(adjustments->blur) + "," + formatDouble(adjustments->hue);
}

// Keyed by content hash and length, so equal bytes in different buffers share an entry.
std::string RenderAssets::pictureKey(const SharedBytes& bytes) {
    if (!bytes) {
        return {};
    }
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return "picture|" + std::to_string(std::hash<std::string_view>{}(content)) + ":" +
           std::to_string(bytes->size());
}

std::string RenderAssets::catalogueKey(const std::string& url, SizeD size) {
    return "catalogue|" + keyField(url) + "|" + sizeText(size);
}

void RenderAssets::noteDecode() {
    m_cache->noteDecode();
}

// The file's content is part of the key, so a file that changes under the same URL no longer
// matches its old entry. Without a readable file the key is empty and the caller skips the store.
std::string RenderAssets::storeKey(const std::string& url, SizeD size) {
    const auto path = m_images.diskPath(url);
    if (!path) {
        return {};
    }
    const auto bytes = readFileContents(*path);
    if (!bytes) {
        return {};
    }
    const std::string_view content(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    return catalogueKey(url, size) + "|" + std::to_string(std::hash<std::string_view>{}(content)) +
           ":" + std::to_string(bytes->size());
}

std::optional<Image> RenderAssets::decodeCatalogueImage(const std::string& url) {
    noteDecode();
    return CVHelper::cachedImage(m_images, url);
}

// Keeps just the size, with an empty Image beside it. Such keys must stay apart from picture keys,
// hence the callers' "size|" prefix, or kept() would return the empty Image as a picture. A failed
// decode is not remembered and is tried again next time.
std::optional<SizeD> RenderAssets::sizeOf(const std::string& key,
                                          const std::function<std::optional<Image>()>& decode) {
    if (const auto kept = m_cache->find(key)) {
        return kept->size;
    }
    const auto image = decode();
    if (!image) {
        return std::nullopt;
    }
    const SizeD size{image->width(), image->height()};
    m_cache->insert(key, {Image{}, size});
    return size;
}

std::optional<SizeD> RenderAssets::catalogueImageSize(const std::string& url) {
    return sizeOf("size|" + keyField(url), [&] { return decodeCatalogueImage(url); });
}

std::optional<Image> RenderAssets::catalogueImage(const std::string& url, SizeD size) {
    const std::string key = catalogueKey(url, size);
    if (auto image = kept(key)) {
        return image;
    }
    // Computed only after a memory miss and with a store present, since it reads the whole file.
    const std::string stored = m_store ? storeKey(url, size) : std::string();
    if (!stored.empty()) {
        if (auto image = m_store->find(stored)) {
            // Goes into the memory cache directly, so the next request for this URL and size needs
            // neither the file nor the store.
            m_cache->insert(key, {*image, size});
            return image;
        }
    }
    const auto decoded = decodeCatalogueImage(url);
    const bool resize =
        decoded && (decoded->width() != size.width || decoded->height() != size.height);
    // A failed decode passes through keep() as nothing, so neither the cache nor the store
    // receives an entry.
    auto image =
        keep(key, resize ? Utils::lanczosResize(*decoded, size.width, size.height) : decoded);
    if (image && !stored.empty()) {
        m_store->store(stored, *image);
    }
    return image;
}

std::optional<Image> RenderAssets::catalogueImage(const std::string& url) {
    const auto size = catalogueImageSize(url);
    return size ? catalogueImage(url, *size) : std::nullopt;
}

std::optional<Image> RenderAssets::picture(const SharedBytes& bytes, SizeD box) {
    if (!bytes) {
        return std::nullopt;
    }
    return derived(pictureKey(bytes, box), [&] { return decodePicture(bytes, box); });
}

// Boxes that lead to the same shrink factor share one entry: factor 4 appends "|1/4", while factor
// 1, also used when the size is unknown, leaves the plain content key.
std::string RenderAssets::pictureKey(const SharedBytes& bytes, SizeD box) {
    const auto size = pictureSize(bytes);
    const int shrink = size ? loadShrinkFactor(*size, box) : 1;
    return pictureKey(bytes) + (shrink > 1 ? "|1/" + std::to_string(shrink) : std::string());
}

std::optional<SizeD> RenderAssets::pictureSize(const SharedBytes& bytes) {
    return bytes ? sizeOf("size|" + pictureKey(bytes), [&] { return decodePicture(bytes); })
                 : std::nullopt;
}

std::optional<Image> RenderAssets::decodePicture(const SharedBytes& bytes,
                                                 std::optional<SizeD> covering) {
    if (!bytes) {
        return std::nullopt;
    }
    // Noted before decoding, so failed attempts count too.
    noteDecode();
    return covering ? decodeImageCovering(*bytes, *covering)
                    : decodeImage(*bytes, StoredOrientation::Apply);
}

// A hit returns without calling `make`, so the key must cover everything the result depends on.
std::optional<Image> RenderAssets::derived(const std::string& key,
                                           const std::function<std::optional<Image>()>& make) {
    if (auto image = kept(key)) {
        return image;
    }
    return keep(key, make());
}

// Without a shared cache the image is passed on as it is, neither materialized nor kept.
std::optional<Image> RenderAssets::checkpoint(const std::string& key, const Image& image) {
    if (!m_sharedCache) {
        return image;
    }
    return derived(key, [&] { return std::optional(image); });
}

std::optional<Image> RenderAssets::kept(const std::string& key) {
    if (key.empty()) {
        return std::nullopt;
    }
    auto asset = m_cache->find(key);
    return asset ? std::optional(std::move(asset->image)) : std::nullopt;
}

// Materializes even when the key is empty; if that fails, nothing is cached and the caller gets
// nothing.
std::optional<Image> RenderAssets::keep(const std::string& key, const std::optional<Image>& made) {
    auto fixed = made ? CVHelper::materialize(*made) : std::nullopt;
    if (fixed && !key.empty()) {
        m_cache->insert(key, {*fixed, {fixed->width(), fixed->height()}});
    }
    return fixed;
}

}  // namespace corvisto
