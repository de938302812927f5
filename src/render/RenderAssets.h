// What a render reads pictures from: the catalogue images of an ImageSource and the user's
// encoded pictures, through an optional AssetCache that keeps decoded and resized results.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "common/Bytes.h"
#include "common/Geometry.h"
#include "platform/ImageSource.h"
#include "render/AssetCache.h"
#include "render/DecodedPictureStore.h"
#include "render/Image.h"
#include "render/MockupConfigurations.h"

namespace corvisto {

/// The pictures of one render. Every picture it hands out is fixed in memory at 8 bits per
/// component, with or without a cache, so a render gives the same pixels either way; the cache
/// and the store only save the work. Holds references: the source, the cache and the store must
/// outlive it. Use one per render (or per thread); the cache and the store may be shared.
class RenderAssets {
public:
    /// `cache` may be null: then pictures are kept only for this object's life (a mask serving
    /// several screens is still resized once). `store` may be null: then catalogue pictures at
    /// render sizes are not kept on disk.
    RenderAssets(const ImageSource& images, AssetCache* cache,
                 const DecodedPictureStore* store = nullptr);
    /// A temporary source would be gone before the first picture is read.
    RenderAssets(const ImageSource&& images, AssetCache* cache,
                 const DecodedPictureStore* store = nullptr) = delete;

    const ImageSource& images() const { return m_images; }

    /// The pixel size of the catalogue image stored under `url`; nothing when it is not stored
    /// or does not decode.
    std::optional<SizeD> catalogueImageSize(const std::string& url);

    /// The catalogue image under `url` brought to `size` with the Lanczos resize (as it is when
    /// it already has that size); nothing when it is not stored, does not decode or the resize
    /// fails.
    std::optional<Image> catalogueImage(const std::string& url, SizeD size);

    /// The catalogue image under `url` at its own size.
    std::optional<Image> catalogueImage(const std::string& url);

    /// A user's picture decoded with its stored orientation applied, shrunk while it loads as
    /// far as it still covers `box` (see decodeImageCovering()), fixed in memory; nothing for
    /// null or undecodable bytes.
    std::optional<Image> picture(const SharedBytes& bytes, SizeD box);
    /// The cache key naming what picture(bytes, box) gives.
    std::string pictureKey(const SharedBytes& bytes, SizeD box);
    /// The pixel size of a user's picture; nothing for null or undecodable bytes.
    std::optional<SizeD> pictureSize(const SharedBytes& bytes);
    /// A user's picture decoded with its stored orientation applied, not fixed in memory and
    /// not kept (for pictures only a derived form of which is kept). Given a box the picture
    /// will be reduced to cover, it shrinks while it loads as decodeImageCovering() says.
    std::optional<Image> decodePicture(const SharedBytes& bytes,
                                       std::optional<SizeD> covering = std::nullopt);

    /// What `make` returns, fixed in memory and kept under `key`, or what is kept there
    /// already. `key` must name every input of `make` (pictureKey() and catalogueKey() name
    /// pictures); an empty key keeps nothing.
    std::optional<Image> derived(const std::string& key,
                                 const std::function<std::optional<Image>()>& make);
    /// With a shared cache: `image` fixed in memory and kept under `key` (or what is kept there
    /// already), so that a later render with the same key skips the work that made it. Without
    /// one: `image` itself, still lazy. Nothing when it cannot be fixed.
    std::optional<Image> checkpoint(const std::string& key, const Image& image);
    /// The image kept under `key`; nothing when there is none.
    std::optional<Image> kept(const std::string& key);
    /// `made` fixed in memory and kept under `key` (an empty key keeps nothing); nothing when
    /// `made` is nothing or cannot be fixed.
    std::optional<Image> keep(const std::string& key, const std::optional<Image>& made);

    /// A text from outside (a URL, an id) as a part of a cache key: its length, then the text,
    /// so that no two different sequences of parts make the same key.
    static std::string keyField(std::string_view text);
    /// The part of a cache key naming adjustments (or their absence).
    static std::string adjustmentsKey(const std::optional<ImageAdjustments>& adjustments);
    /// The cache key naming a user's picture by its content.
    static std::string pictureKey(const SharedBytes& bytes);
    /// The cache key naming the catalogue image under `url` at `size`.
    static std::string catalogueKey(const std::string& url, SizeD size);

private:
    /// The catalogue image decoded at its own size, not fixed in memory; counts a decode.
    std::optional<Image> decodeCatalogueImage(const std::string& url);
    /// The size kept under `key`, else the size of what `decode` returns, then kept.
    std::optional<SizeD> sizeOf(const std::string& key,
                                const std::function<std::optional<Image>()>& decode);
    void noteDecode();
    /// The store's key of the catalogue image under `url` at `size`: the URL, a digest of the
    /// stored file's bytes and the size; empty when the file cannot be read.
    std::string storeKey(const std::string& url, SizeD size);

    const ImageSource& m_images;
    /// Kept between renders: the shared cache when there is one.
    AssetCache* m_sharedCache;
    /// Keeps this object's pictures when there is no shared cache.
    AssetCache m_ownCache;
    AssetCache* m_cache;
    const DecodedPictureStore* m_store;
};

}  // namespace corvisto
