/*
 * Each picture lives in a file named by a hash of its key, and the key itself travels inside the
 * file as metadata. store() writes that field and find() compares it before handing back pixels,
 * so the two methods meet only through the folder, with no index in memory. Failures end in an
 * empty result or a quiet return, which lets a caller carry on without the store.
 */
#include "render/DecodedPictureStore.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <functional>

#include "platform/UserFolders.h"
#include "render/ImageEngine_p.h"

namespace corvisto {

using vips::VImage;

namespace {

// The metadata field holding an entry's key.
constexpr const char* kKeyField = "corvisto-key";

}  // namespace

DecodedPictureStore::DecodedPictureStore(std::filesystem::path folder)
    : m_folder(std::move(folder)) {}

std::filesystem::path DecodedPictureStore::defaultFolder() {
    return userCacheFolder() / "decoded";
}

std::filesystem::path DecodedPictureStore::fileOf(const std::string& key) const {
    char name[32];
    // Sixteen padded hex digits plus ".v" make 18 characters, well within the buffer. Keys with
    // equal hashes share one file, so the later store() replaces the earlier entry.
    std::snprintf(name, sizeof name, "%016zx.v", std::hash<std::string>{}(key));
    return m_folder / name;
}

std::optional<Image> DecodedPictureStore::find(const std::string& key) const {
    const std::filesystem::path file = fileOf(key);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) {
        return std::nullopt;
    }
    return engine::guarded("reading a stored picture", [&] {
        const VImage picture = VImage::vipsload(file.c_str());
        if (picture.bands() != 4 || picture.format() != VIPS_FORMAT_UCHAR ||
            picture.get_typeof(kKeyField) == 0 || key != picture.get_string(kKeyField)) {
            engine::refuse("the stored picture is not the one asked for");
        }
        return ImageInternals::fromStraight(picture, {0, 0, static_cast<double>(picture.width()),
                                                      static_cast<double>(picture.height())});
    });
}

void DecodedPictureStore::store(const std::string& key, const Image& picture) const {
    const auto pixels = ImageInternals::straightPixels(picture);
    if (!pixels || pixels->bands() != 4) {
        return;
    }
    const std::filesystem::path file = fileOf(key);
    std::error_code error;
    // The error is not checked here: without a folder the save below fails and the store gives up.
    std::filesystem::create_directories(m_folder, error);
    // Written beside its place under a name no other writer uses, then renamed into place.
    static std::atomic<unsigned> counter{0};
    const std::filesystem::path temporary =
        m_folder / ("." + file.stem().string() + ".tmp-" + std::to_string(getpid()) + "-" +
                    std::to_string(counter++) + ".v");
    const auto written = engine::guarded("storing a picture", [&] {
        // The copy has its own metadata, so setting the key does not alter the caller's picture.
        VImage tagged = pixels->copy();
        tagged.set(kKeyField, key.c_str());
        tagged.vipssave(temporary.c_str());
        return true;
    });
    if (!written) {
        std::filesystem::remove(temporary, error);
        return;
    }
    // Renaming within one folder replaces an older entry in a single step, so find() never opens a
    // half-written file.
    std::filesystem::rename(temporary, file, error);
    if (error) {
        std::filesystem::remove(temporary, error);
    }
}

}  // namespace corvisto
