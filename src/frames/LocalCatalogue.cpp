/*
 * Keeps imported frames in a folder as picture files plus one JSON document that names them.
 * Adding checks its input, takes the folder lock, reads the document afresh, writes the pictures
 * and replaces the document last. Loading and adding go through the same reader and decoder, so a
 * document that the decoder refuses is neither returned nor written. URLs stay relative inside the
 * folder, which lets the export copy files under the same names; withFileUrls() makes them
 * absolute for use in the app.
 */
#include "frames/LocalCatalogue.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <nlohmann/json.hpp>
#include <set>

#include "catalogue/MockupDecoder.h"
#include "common/ReadFile.h"
#include "frames/FrameThumbnail_p.h"
#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"
#include "render/ImageEncoding.h"

namespace corvisto::frames {
namespace {

using Json = nlohmann::ordered_json;

constexpr const char* kCatalogueFile = "catalogue.json";
constexpr int kThumbnailSide = 480;
// The error text in add() and the results of suggestedCategory() spell these names out again, so a
// change here has to be made there too.
constexpr std::array<std::string_view, 5> kDeviceCategories{"smartphone", "ipad", "mac", "watch",
                                                            "multiple-devices"};

/// Holds an exclusive lock on the folder's lock file while it lives.
class FolderLock {
public:
    // The lock sits on a file of its own because catalogue.json is replaced on every add, and a
    // lock on the replaced file would no longer keep others out. O_CLOEXEC stops a program started
    // meanwhile from inheriting the descriptor and with it the lock.
    explicit FolderLock(const std::filesystem::path& folder)
        : m_fd(::open((folder / ".lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600)) {
        // flock() waits while another holder has the lock. A signal can end that wait early with
        // EINTR, so the call is repeated.
        while (m_fd >= 0 && ::flock(m_fd, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    // Closing the descriptor releases the lock; the lock file itself stays in the folder for the
    // next holder.
    ~FolderLock() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    // A copy would close the same descriptor a second time and could release the lock too early.
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool held() const { return m_fd >= 0; }

private:
    // Negative when the lock file could not be opened.
    int m_fd;
};

/// Lower-case ASCII letters and digits of the title, other runs turned into one hyphen.
std::string slugOf(std::string_view title) {
    std::string slug;
    for (const char c : title) {
        // The character functions need a non-negative value, and plain char may be signed. The
        // test against 128 keeps bytes of multi-byte characters out whatever the locale: "Café
        // Desk 2" becomes "caf-desk-2", since both bytes of the é and the space after it share one
        // hyphen.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalnum(u) && u < 128) {
            slug += static_cast<char>(std::tolower(u));
        } else if (!slug.empty() && slug.back() != '-') {
            slug += '-';
        }
    }
    while (!slug.empty() && slug.back() == '-') {
        slug.pop_back();
    }
    // A title without a single ASCII letter or digit still gets a usable name.
    return slug.empty() ? "frame" : slug.substr(0, 48);
}

// With "my-desk" taken, the next id is "my-desk-2", then "my-desk-3". Picture file names are built
// from the id, so a fresh one also keeps add() from writing over the pictures of an earlier
// import. The answer holds just as long as the caller keeps the folder lock.
std::string uniqueId(std::string_view title, const std::vector<Mockup>& existing) {
    std::set<std::string> taken;
    for (const Mockup& mockup : existing) {
        taken.insert(mockup.id);
    }
    const std::string base = "my-" + slugOf(title);
    std::string id = base;
    for (int n = 2; taken.count(id) > 0; ++n) {
        id = base + "-" + std::to_string(n);
    }
    return id;
}

Json fileJson(const std::string& name, const std::string& url) {
    return Json{{"name", name}, {"url", url}};
}

// Corners are stored as fractions of the picture's size: (960, 540) in a 1920 x 1080 picture
// becomes (0.5, 0.5).
Json pointJson(std::string_view id, PointD pixels, int width, int height) {
    return Json{{"id", id}, {"x", pixels.x / width}, {"y", pixels.y / height}};
}

Json layerJson(std::string_view id, std::string_view type, long zIndex) {
    return Json{{"id", id}, {"layerType", type}, {"zIndex", zIndex}};
}

/// Whether the frame has a background of its own: no transparent pixel outside its screens.
bool hasTransparency(const Raster& picture, const std::vector<std::uint8_t>& mask) {
    const auto bytes = picture.bytes();
    for (int y = 0; y < picture.height(); ++y) {
        // Raster rows are stepped by bytesPerRow(), whereas the mask is packed at one byte per
        // pixel, so the two need separate index sums.
        const std::uint8_t* row =
            bytes.data() + static_cast<std::size_t>(y) * picture.bytesPerRow();
        for (int x = 0; x < picture.width(); ++x) {
            // Alpha below 128 counts as transparent. Pixels with a non-zero mask are passed over,
            // so a photo whose screens are cut out but whose surroundings are opaque gives false
            // and is stored as JPEG.
            if (row[x * 4 + 3] < 128 &&
                mask[static_cast<std::size_t>(y) * picture.width() + x] == 0) {
                return true;
            }
        }
    }
    return false;
}

/// The row below the lowest opaque pixel: where a transparent frame's device stands.
double bottomOfDevice(const Raster& picture) {
    const auto bytes = picture.bytes();
    for (int y = picture.height() - 1; y >= 0; --y) {
        const std::uint8_t* row =
            bytes.data() + static_cast<std::size_t>(y) * picture.bytesPerRow();
        for (int x = 0; x < picture.width(); ++x) {
            if (row[x * 4 + 3] >= 128) {
                // With the lowest opaque pixel in row 899 this gives 900. The value is in pixels,
                // unlike the corner fractions, and is 0 when no pixel reaches the threshold.
                return y + 1.0;
            }
        }
    }
    return 0;
}

// The value goes into all three colour bands with full alpha, because fromRgba8() takes four bytes
// per pixel.
std::optional<Raster> greyRaster(int width, int height, const std::vector<std::uint8_t>& grey) {
    std::vector<std::uint8_t> rgba(grey.size() * 4);
    for (std::size_t i = 0; i < grey.size(); ++i) {
        rgba[i * 4] = rgba[i * 4 + 1] = rgba[i * 4 + 2] = grey[i];
        rgba[i * 4 + 3] = 255;
    }
    return Raster::fromRgba8(width, height, rgba);
}

// Takes the encoder's optional result as it is, so a failed encoding becomes an error here and
// add() needn't test each picture itself.
Result<void> writePicture(const std::filesystem::path& file,
                          const std::optional<ByteVector>& bytes) {
    if (!bytes) {
        return fail(ErrorKind::Internal, kFramesDomain, kBadEntryCode,
                    "Could not encode " + file.filename().string());
    }
    return writeFileAtomically(file, *bytes, SyncToDisk::Yes);
}

// A folder without a catalogue reads as an empty one, which is how the first add gets a document
// to append to.
Result<Json> readDocument(const std::filesystem::path& file) {
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        return Json{{"mockups", Json::array()}};
    }
    const auto bytes = readFileContents(file);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    // The last argument turns exceptions off, so malformed text yields a discarded value that is
    // tested below. add() appends to this parsed document and writes it back, so keys that the
    // mockup decoder doesn't know survive.
    Json document = Json::parse(bytes->begin(), bytes->end(), nullptr, false);
    // The order matters: contains() has to pass before operator[] is used, as that would insert a
    // missing key. The array check is what lets add() push an entry later.
    if (document.is_discarded() || !document.is_object() || !document.contains("mockups") ||
        !document["mockups"].is_array()) {
        return fail(ErrorKind::Decode, kFramesDomain, kBadCatalogueCode,
                    file.string() + " is not a catalogue");
    }
    return document;
}

Result<std::vector<Mockup>> decodeDocument(const std::string& text) {
    auto response = decodeMockupsResponse(text);
    if (!response) {
        return tl::unexpected(response.error());
    }
    return std::move(response->mockups);
}

/// Relative URLs name files inside the folder; anything else is left alone.
bool isRelativeUrl(const std::string& url) {
    return !url.empty() && url.find("://") == std::string::npos && url.front() != '/';
}

std::string fileUrl(const std::filesystem::path& file) {
    // The slash is kept so that folder separators survive; other bytes outside this set are
    // percent-encoded, a space as %20.
    static constexpr std::string_view kKeep =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789-._~/";
    std::string url = "file://";
    constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : file.string()) {
        if (kKeep.find(c) != std::string_view::npos) {
            url += c;
        } else {
            // Without the unsigned cast, a byte above 127 could be negative and index outside
            // kHex.
            const auto u = static_cast<unsigned char>(c);
            url += '%';
            url += kHex[u >> 4];
            url += kHex[u & 15];
        }
    }
    return url;
}

}  // namespace

// Opposite edges are averaged so that a screen seen at an angle still gets one width and one
// height. 390x844 has ratio 2.16 and gives "smartphone", 1440x900 has 1.6 and gives "mac",
// 768x1024 has 1.33 and falls through to "ipad". An empty list counts as "multiple-devices" as
// well.
std::string suggestedCategory(const std::vector<ScreenCorners>& screens) {
    if (screens.size() != 1) {
        return "multiple-devices";
    }
    const ScreenCorners& q = screens.front();
    const double width = (std::hypot(q.tr.x - q.tl.x, q.tr.y - q.tl.y) +
                          std::hypot(q.br.x - q.bl.x, q.br.y - q.bl.y)) /
                         2;
    const double height = (std::hypot(q.bl.x - q.tl.x, q.bl.y - q.tl.y) +
                           std::hypot(q.br.x - q.tr.x, q.br.y - q.tr.y)) /
                          2;
    // The small floor avoids dividing by zero when a screen has collapsed to a line.
    const double ratio = std::max(width, height) / std::max(1e-9, std::min(width, height));
    if (ratio < 1.2) {
        return "watch";
    }
    if (height > width && ratio >= 1.7) {
        return "smartphone";
    }
    if (width > height && ratio >= 1.5) {
        return "mac";
    }
    return "ipad";
}

bool isDeviceCategory(std::string_view category) {
    return std::find(kDeviceCategories.begin(), kDeviceCategories.end(), category) !=
           kDeviceCategories.end();
}

LocalCatalogue::LocalCatalogue(std::filesystem::path folder) : m_folder(std::move(folder)) {}

std::filesystem::path LocalCatalogue::defaultFolder() {
    return userDataFolder() / "frames";
}

// Takes no lock: add() replaces the document atomically, so a reader gets the old or the new one.
// The JSON is turned back into text because the decoder works on text.
Result<std::vector<Mockup>> LocalCatalogue::load() const {
    const auto document = readDocument(m_folder / kCatalogueFile);
    if (!document) {
        return tl::unexpected(document.error());
    }
    return decodeDocument(document->dump());
}

Result<Mockup> LocalCatalogue::add(const Raster& picture, const FrameDetails& details) {
    const int width = picture.width();
    const int height = picture.height();
    if (details.screens.empty()) {
        return fail(ErrorKind::InvalidInput, kFramesDomain, kBadEntryCode,
                    "A frame needs at least one screen.");
    }
    if (!isDeviceCategory(details.category)) {
        return fail(ErrorKind::InvalidInput, kFramesDomain, kBadEntryCode,
                    "Unknown category \"" + details.category +
                        "\": choose smartphone, ipad, mac, watch or multiple-devices.");
    }
    // hasTransparency() and frameThumbnail() index the mask by pixel without checking, so its
    // length has to be settled before either runs.
    if (details.mask.size() != static_cast<std::size_t>(width) * height ||
        (details.shadow &&
         (details.shadow->width() != width || details.shadow->height() != height))) {
        return fail(ErrorKind::InvalidInput, kFramesDomain, kBadEntryCode,
                    "The mask and shadow must have the frame's size.");
    }
    std::error_code error;
    // The folder must exist before the lock is taken, since the lock file lives in it.
    std::filesystem::create_directories(m_folder / "images", error);
    std::filesystem::create_directories(m_folder / "thumbnails", error);
    if (error) {
        return tl::unexpected(fileError(error.value(), "create", m_folder));
    }
    // Held until the function returns, so reading the document, choosing the id and writing back
    // form one step. Otherwise two processes could read the same document and the later write
    // would lose the other's entry.
    FolderLock lock(m_folder);
    if (!lock.held()) {
        return tl::unexpected(fileError(errno, "lock", m_folder / ".lock"));
    }
    auto document = readDocument(m_folder / kCatalogueFile);
    if (!document) {
        return tl::unexpected(document.error());
    }
    const auto existing = decodeDocument(document->dump());
    if (!existing) {
        return tl::unexpected(existing.error());
    }
    const std::string id = uniqueId(details.title, *existing);
    // This one answer decides the picture's format, its file extension and the reflection
    // position, which have to agree: JPEG can't store alpha.
    const bool transparent = hasTransparency(picture, details.mask);

    const std::string frameName = id + (transparent ? "-frame.png" : "-frame.jpg");
    const std::string maskName = id + "-mask.png";
    const std::string shadowName = id + "-shadow.png";
    const std::string thumbnailName = id + ".png";
    const auto thumbnail = frameThumbnail(picture, details.mask, kThumbnailSide);
    const auto mask = greyRaster(width, height, details.mask);
    // All three pictures are encoded while this list is built, before the first is written. If a
    // write fails, the catalogue is still untouched, though pictures written so far stay in the
    // folder.
    for (const auto& [name, bytes] :
         {std::pair{"images/" + frameName,
                    transparent ? encodePng(picture) : encodeJpeg(picture, 95)},
          std::pair{"images/" + maskName, mask ? encodePng(*mask) : std::nullopt},
          std::pair{"thumbnails/" + thumbnailName,
                    thumbnail ? encodePng(*thumbnail) : std::nullopt}}) {
        if (auto written = writePicture(m_folder / name, bytes); !written) {
            return tl::unexpected(written.error());
        }
    }
    if (details.shadow) {
        if (auto written =
                writePicture(m_folder / "images" / shadowName, encodePng(*details.shadow));
            !written) {
            return tl::unexpected(written.error());
        }
    }

    // Screens take zIndex n down to 1 in the catalogue's order and lie on the frame (zIndex
    // 0): painted screens must cover the frame, and the mask clips every screen.
    Json layers = Json::array();
    Json frameLayer = layerJson("frame", "FRAME", 0);
    frameLayer["file"] = fileJson(frameName, "images/" + frameName);
    layers.push_back(frameLayer);
    const long count = static_cast<long>(details.screens.size());
    for (long i = 0; i < count; ++i) {
        const ScreenCorners& q = details.screens[static_cast<std::size_t>(i)];
        const std::string screenId = "screen-" + std::to_string(i + 1);
        Json layer = layerJson(screenId, "SCREENSHOT", count - i);
        layer["cornerPositions"] = Json{{"id", screenId + "-corners"},
                                        {"tl", pointJson("tl", q.tl, width, height)},
                                        {"tr", pointJson("tr", q.tr, width, height)},
                                        {"br", pointJson("br", q.br, width, height)},
                                        {"bl", pointJson("bl", q.bl, width, height)}};
        layers.push_back(layer);
    }
    Json maskLayer = layerJson("mask", "MASK", 0);
    maskLayer["file"] = fileJson(maskName, "images/" + maskName);
    layers.push_back(maskLayer);
    if (details.shadow) {
        // One below the frame's 0, which puts the shadow under the device.
        Json shadowLayer = layerJson("shadow", "SHADOW", -1);
        shadowLayer["file"] = fileJson(shadowName, "images/" + shadowName);
        layers.push_back(shadowLayer);
    }
    const Json entry{{"id", id},
                     {"title", details.title},
                     {"category", details.category},
                     {"tags", Json::array({kOwnFramesTag})},
                     {"source", "corvisto-import"},
                     {"isTransparent", transparent},
                     {"reflectionPosition", transparent ? bottomOfDevice(picture) : 0.0},
                     {"thumbnail", fileJson(thumbnailName, "thumbnails/" + thumbnailName)},
                     {"layers", layers},
                     {"colorVariations", Json::array()}};
    (*document)["mockups"].push_back(entry);
    const std::string text = document->dump(2) + "\n";
    // The complete new text is decoded before it replaces the old file, so an entry that load()
    // would refuse ends in an error here and the existing catalogue stays as it was.
    auto decoded = decodeDocument(text);
    if (!decoded) {
        return tl::unexpected(decoded.error());
    }
    if (auto written = writeFileAtomically(m_folder / kCatalogueFile, text, SyncToDisk::Yes);
        !written) {
        return tl::unexpected(written.error());
    }
    // The new entry was pushed last, so it is the last one decoded.
    return decoded->back();
}

// The catalogue is decoded first, so an unreadable one fails before anything is copied. An error
// later on leaves the files copied so far in `target`.
Result<void> LocalCatalogue::exportTo(const std::filesystem::path& target) const {
    const auto mockups = load();
    if (!mockups) {
        return tl::unexpected(mockups.error());
    }
    std::vector<std::string> files{kCatalogueFile};
    for (const Mockup& mockup : *mockups) {
        files.push_back(mockup.thumbnail.url);
        for (const LayerPtr& layer : mockup.layers) {
            if (layer->file) {
                files.push_back(layer->file->url);
            }
        }
    }
    for (const std::string& name : files) {
        // Other URLs don't name files in this folder, so there is nothing to copy for them.
        if (!isRelativeUrl(name)) {
            continue;
        }
        const auto bytes = readFileContents(m_folder / name);
        if (!bytes) {
            return tl::unexpected(bytes.error());
        }
        // Served from there, perhaps by another user's server: made as the user's other files.
        if (auto written = writeOutputFile(target / name, *bytes); !written) {
            return tl::unexpected(written.error());
        }
    }
    return {};
}

std::vector<Mockup> withFileUrls(std::vector<Mockup> mockups, const std::filesystem::path& folder) {
    const auto resolve = [&](File& file) {
        if (isRelativeUrl(file.url)) {
            file.url = fileUrl(folder / file.url);
        }
    };
    for (Mockup& mockup : mockups) {
        resolve(mockup.thumbnail);
        std::vector<LayerPtr> layers;
        for (const LayerPtr& layer : mockup.layers) {
            // Layers are held by shared pointer; changing one in place would change it for every
            // other holder too, so the URL is rewritten in a copy.
            auto copy = std::make_shared<Layer>(*layer);
            if (copy->file) {
                resolve(*copy->file);
            }
            layers.push_back(std::move(copy));
        }
        mockup.layers = std::move(layers);
        for (ColorVariation& variation : mockup.colorVariations) {
            resolve(variation.file);
        }
    }
    return mockups;
}

}  // namespace corvisto::frames
