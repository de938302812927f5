#include "render/RenderAssets.h"

#include <functional>
#include <string_view>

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

RenderAssets::RenderAssets(const ImageSource& images, AssetCache* cache)
    : m_images(images), m_cache(cache) {}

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
    if (m_cache) {
        m_cache->noteDecode();
    }
}

std::optional<Image> RenderAssets::decodeCatalogueImage(const std::string& url) {
    noteDecode();
    return CVHelper::cachedImage(m_images, url);
}

std::optional<SizeD> RenderAssets::sizeOf(const std::string& key,
                                          const std::function<std::optional<Image>()>& decode) {
    if (m_cache) {
        if (const auto kept = m_cache->find(key)) {
            return kept->size;
        }
    }
    const auto image = decode();
    if (!image) {
        return std::nullopt;
    }
    const SizeD size{image->width(), image->height()};
    if (m_cache) {
        m_cache->insert(key, {Image{}, size});
    }
    return size;
}

std::optional<SizeD> RenderAssets::catalogueImageSize(const std::string& url) {
    return sizeOf("size|" + keyField(url), [&] { return decodeCatalogueImage(url); });
}

std::optional<Image> RenderAssets::catalogueImage(const std::string& url, SizeD size) {
    return derived(catalogueKey(url, size), [&]() -> std::optional<Image> {
        const auto image = decodeCatalogueImage(url);
        if (!image || (image->width() == size.width && image->height() == size.height)) {
            return image;
        }
        return Utils::lanczosResize(*image, size.width, size.height);
    });
}

std::optional<Image> RenderAssets::catalogueImage(const std::string& url) {
    const auto size = catalogueImageSize(url);
    return size ? catalogueImage(url, *size) : std::nullopt;
}

std::optional<Image> RenderAssets::picture(const SharedBytes& bytes) {
    return bytes ? derived(pictureKey(bytes), [&] { return decodePicture(bytes); }) : std::nullopt;
}

std::optional<SizeD> RenderAssets::pictureSize(const SharedBytes& bytes) {
    return bytes ? sizeOf("size|" + pictureKey(bytes), [&] { return decodePicture(bytes); })
                 : std::nullopt;
}

std::optional<Image> RenderAssets::decodePicture(const SharedBytes& bytes) {
    if (!bytes) {
        return std::nullopt;
    }
    noteDecode();
    return decodeImage(*bytes, StoredOrientation::Apply);
}

std::optional<Image> RenderAssets::derived(const std::string& key,
                                           const std::function<std::optional<Image>()>& make) {
    if (auto image = kept(key)) {
        return image;
    }
    return keep(key, make());
}

std::optional<Image> RenderAssets::checkpoint(const std::string& key, const Image& image) {
    if (!m_cache) {
        return image;
    }
    return derived(key, [&] { return std::optional(image); });
}

std::optional<Image> RenderAssets::kept(const std::string& key) {
    if (!m_cache || key.empty()) {
        return std::nullopt;
    }
    auto asset = m_cache->find(key);
    return asset ? std::optional(std::move(asset->image)) : std::nullopt;
}

std::optional<Image> RenderAssets::keep(const std::string& key, const std::optional<Image>& made) {
    auto fixed = made ? CVHelper::materialize(*made) : std::nullopt;
    if (fixed && m_cache && !key.empty()) {
        m_cache->insert(key, {*fixed, {fixed->width(), fixed->height()}});
    }
    return fixed;
}

}  // namespace corvisto
