/*
 * Turns the JSON text of a composition into a MockupRenderConfiguration and back, with the
 * pictures kept as separate files beside the JSON. Reading starts from a default configuration,
 * overwrites the fields the text mentions and records failures in the JsonReader, which
 * decodeComposition asks at the end. PictureFolder loads the named files and PictureWriter stores
 * them; both let places that use the same picture share it. The key names and the colour format
 * are spelled out separately in the reading and the writing half, so a change to one half needs
 * the same change in the other.
 */
#include "render/CompositionFile.h"

#include <algorithm>
#include <charconv>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <string>

#include "catalogue/ColorString.h"
#include "catalogue/JsonReader.h"
#include "common/ReadFile.h"
#include "platform/AtomicFile.h"
#include "render/ImageDecoding.h"

namespace corvisto {

namespace {

// What a render can draw. Values beyond these are refused while reading, naming the field, so
// that every composition that reads also renders.
constexpr double kLargestCoordinate = 1e6;  // pixels of the unscaled frame image
// About 1591 full turns in either direction.
constexpr double kLargestTurn = 1e4;        // radians
constexpr double kLargestBlur = 1000;       // pixels of the unscaled frame image
constexpr double kLargestFontSize = 2000;
constexpr double kSmallestZoom = 0.01;
constexpr double kLargestZoom = 100;
constexpr double kLargestLogoScale = 100;
constexpr double kLargestRenderSize = 1e5;
// An int, unlike the other limits: optionalWithin deduces a single Number type from the field and
// both bounds, so a double here would not compile with the int field.
constexpr int kLargestReflectionHeight = 100;  // percent of the canvas height
// Each overlay costs a text layout or a picture decode: a cap keeps a small file from asking
// for minutes of work.
constexpr std::size_t kMostTextLayers = 1000;
constexpr std::size_t kMostLogoLayers = 100;

/// Fails at `key` when it holds a list longer than `most`.
void expectAtMostLayers(const JsonReader& in, std::string_view key, std::size_t most) {
    // A field that is missing or not a list passes here; its type is the concern of the code that
    // reads the list.
    if (const auto field = in.member(key);
        field && field->value().is_array() && field->value().size() > most) {
        field->fail("more than " + std::to_string(most) + " layers");
    }
}

/// A limit as a person writes it: "100", "0.5", "1000000" (no ".0" as log lines have).
std::string limitText(double value) {
    // Fixed notation gives the shortest digits that read back as the same value, so 1e6 becomes
    // "1000000". The limits in use need fewer than ten characters; a limit of more than 64 digits
    // would not fit.
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    // to_chars writes no terminating zero, so the end of the text comes from result.ptr.
    return {buffer, result.ptr};
}

/// Reads an optional number that must lie from `lowest` to `highest`.
template <typename Number>
void optionalWithin(const JsonReader& in, std::string_view key, Number& out, Number lowest,
                    Number highest) {
    const auto field = in.member(key);
    // A missing field is no failure: the caller's default stays.
    if (!field) {
        return;
    }
    // Read into a copy, so that a value of the wrong type or out of range never reaches the
    // configuration.
    Number read = out;
    readValue(*field, read);
    if (field->failed()) {
        return;
    }
    // Written as "not inside" rather than "below or above", because a NaN fails both comparisons
    // and is then refused too. Both bounds themselves are accepted: a reflection height of 100
    // passes, 101 fails with "expected a number from 0 to 100".
    if (!(read >= lowest && read <= highest)) {
        field->fail("expected a number from " + limitText(lowest) + " to " + limitText(highest));
        return;
    }
    out = read;
}

/// Reads an optional coordinate or distance in pixels of the unscaled frame image.
void optionalCoordinate(const JsonReader& in, std::string_view key, double& out) {
    optionalWithin(in, key, out, -kLargestCoordinate, kLargestCoordinate);
}

void optionalTurn(const JsonReader& in, std::string_view key, double& out) {
    optionalWithin(in, key, out, -kLargestTurn, kLargestTurn);
}

// The bounds are written 0.0 and 1.0 because integer literals would clash with the double field
// when Number is deduced.
void optionalOpacity(const JsonReader& in, std::string_view key, double& out) {
    optionalWithin(in, key, out, 0.0, 1.0);
}

}  // namespace

// Readers of the value types, found by JsonReader through argument-dependent lookup; `static`
// keeps them private to this file while staying in the namespace that lookup searches. Every
// field is optional: a short composition keeps the defaults it does not mention.

static void readValue(const JsonReader& in, Rgba& out) {
    // Goes through the string reader first, so a value that is not a text fails there and the
    // colour message is kept for texts that do not parse. On either failure the colour keeps its
    // earlier value.
    std::string text;
    readValue(in, text);
    if (in.failed()) {
        return;
    }
    if (const auto color = parseRgbaHex(text)) {
        out = *color;
    } else {
        in.fail("expected a colour \"#RRGGBBAA\"");
    }
}

static void readValue(const JsonReader& in, PointD& out) {
    if (in.expectObject()) {
        optionalCoordinate(in, "x", out.x);
        optionalCoordinate(in, "y", out.y);
    }
}

// The origin may be negative, the size may not; a width or height of 0 is accepted.
static void readValue(const JsonReader& in, RectD& out) {
    if (in.expectObject()) {
        optionalCoordinate(in, "x", out.x);
        optionalCoordinate(in, "y", out.y);
        optionalWithin(in, "width", out.width, 0.0, kLargestCoordinate);
        optionalWithin(in, "height", out.height, 0.0, kLargestCoordinate);
    }
}

static void readValue(const JsonReader& in, ImageAdjustments& out) {
    if (in.expectObject()) {
        // Colour controls are plain factors: any size renders, only infinity cannot.
        optionalCoordinate(in, "brightness", out.brightness);
        optionalCoordinate(in, "contrast", out.contrast);
        optionalCoordinate(in, "saturation", out.saturation);
        // Unlike its neighbours, blur has a limit of its own, applied to both signs.
        optionalWithin(in, "blur", out.blur, -kLargestBlur, kLargestBlur);
        optionalCoordinate(in, "hue", out.hue);
    }
}

// The colours go through the Rgba reader above. Fields that are not mentioned, the id among them,
// keep what the layer was constructed with.
static void readValue(const JsonReader& in, TextLayer& out) {
    if (in.expectObject()) {
        optionalCoordinate(in, "xPosition", out.xPosition);
        optionalCoordinate(in, "yPosition", out.yPosition);
        optionalTurn(in, "rotation", out.rotation);
        optionalOpacity(in, "opacity", out.opacity);
        optionalWithin(in, "fontSize", out.fontSize, 0.0, kLargestFontSize);
        in.optional("textColor", out.textColor);
        in.optional("backgroundColor", out.backgroundColor);
        in.optional("fontName", out.fontName);
        in.optional("text", out.text);
        in.optional("hasBackground", out.hasBackground);
        in.optional("id", out.id);
    }
}

namespace {

// Pictures named by a composition, read from its folder and nowhere else. A file named twice is
// read once and shared.
class PictureFolder {
public:
    explicit PictureFolder(const std::filesystem::path& folder) {
        // A composition named without a directory has an empty parent path, which stands for the
        // current directory. The folder is resolved up front because read compares fully resolved
        // file paths with it.
        std::error_code ignored;
        m_folder = std::filesystem::weakly_canonical(folder.empty() ? "." : folder, ignored);
    }

    /// The picture whose relative path `at` holds; null after recording a failure at `at`.
    SharedBytes read(const JsonReader& at) {
        std::string text;
        readValue(at, text);
        if (at.failed()) {
            return nullptr;
        }
        const std::filesystem::path relative(text);
        // An empty text would otherwise name the folder itself, and with a rooted path such as
        // "/logo.png" the join below would discard the folder altogether.
        if (text.empty() || relative.has_root_path()) {
            at.fail("expected a relative picture path");
            return nullptr;
        }
        // Normalising first lets harmless detours through: "a/../logo.png" becomes "logo.png",
        // while "a/../../logo.png" becomes "../logo.png" and is refused. This step looks at the
        // text only, not at the disk.
        const auto normal = relative.lexically_normal();
        if (leavesFolder(normal)) {
            at.fail("picture path leaves the composition's folder");
            return nullptr;
        }
        // Symbolic links may still lead out: compare where the file really is.
        std::error_code error;
        // weakly_canonical follows links in the part of the path that exists and accepts a missing
        // rest, so a file that is not there is reported by the read below and not as leaving the
        // folder.
        const auto real = std::filesystem::weakly_canonical(m_folder / normal, error);
        if (error || leavesFolder(real.lexically_relative(m_folder))) {
            at.fail("picture path leaves the composition's folder");
            return nullptr;
        }
        // Looked up by resolved path, so "logo.png", "./logo.png" and a link to the same file all
        // get one buffer.
        if (const auto known = m_read.find(real); known != m_read.end()) {
            return known->second;
        }
        auto bytes = readFileContents(real);
        if (!bytes) {
            at.fail(bytes.error().message);
            return nullptr;
        }
        // Stores the buffer and returns the same pointer. PictureWriter recognises shared pictures
        // by that pointer, so sharing survives reading and writing again.
        return m_read[real] = makeSharedBytes(std::move(*bytes));
    }

private:
    // Expects a normalised path, where any ".." that climbs out stands at the front. The empty
    // check has to come first, as begin() of an empty path cannot be dereferenced;
    // lexically_relative also returns an empty path when it finds no relation.
    static bool leavesFolder(const std::filesystem::path& relative) {
        return relative.empty() || relative.is_absolute() || *relative.begin() == "..";
    }

    std::filesystem::path m_folder;
    std::map<std::filesystem::path, SharedBytes> m_read;
};

// Collects the screens in a local dictionary and hands it over only if the reader has no failure,
// so the caller never sees half of the list.
void readScreens(const JsonReader& in, PictureFolder& pictures, LayersConfigDictionary& out) {
    LayersConfigDictionary read;
    in.forEachMember([&](const std::string& layerId, const JsonReader& entry) {
        if (!entry.expectObject()) {
            return;
        }
        // Starts from the defaults, so an entry of {} is a valid screen without a picture of its
        // own.
        LayerRenderConfiguration screen;
        entry.optional("aspectFill", screen.aspectFill);
        entry.optional("adjustments", screen.adjustments);
        if (const auto picture = entry.member("picture")) {
            screen.data = pictures.read(*picture);
        }
        read.insert_or_assign(layerId, std::move(screen));
    });
    if (!in.failed()) {
        out = std::move(read);
    }
}

// Works like readScreens, but for a list: the result replaces the caller's layers only when no
// failure was recorded.
void readLogos(const JsonReader& in, PictureFolder& pictures, std::vector<LogoLayer>& out) {
    std::vector<LogoLayer> read;
    in.forEachElement([&](const JsonReader& entry) {
        if (!entry.expectObject()) {
            return;
        }
        // A picture that cannot be read gives a layer with null data for the moment; the failure
        // is already recorded at the picture's field. If the default logo is unavailable the layer
        // also has null data, but that is not a failure.
        const auto picture = entry.member("data");
        // A logo without a picture shows the default one, as a new logo layer does.
        LogoLayer logo = picture ? LogoLayer(pictures.read(*picture))
                                 : makeDefaultLogoLayer().value_or(LogoLayer(nullptr));
        optionalCoordinate(entry, "xPosition", logo.xPosition);
        optionalCoordinate(entry, "yPosition", logo.yPosition);
        optionalWithin(entry, "scale", logo.scale, 0.0, kLargestLogoScale);
        optionalOpacity(entry, "opacity", logo.opacity);
        entry.optional("id", logo.id);
        read.push_back(std::move(logo));
    });
    if (!in.failed()) {
        out = std::move(read);
    }
}

// The file name extension of an encoded picture's format.
std::string_view pictureExtension(const ByteVector& bytes) {
    // The length is tested first, so a file shorter than the signature does not match instead of
    // being read past its end. The signature's chars are cast to unsigned because char may be
    // signed: 0x89 would then be -119 and never equal the byte 137.
    const auto startsWith = [&](std::size_t offset, std::string_view signature) {
        return bytes.size() >= offset + signature.size() &&
               std::equal(signature.begin(), signature.end(),
                          bytes.begin() + static_cast<std::ptrdiff_t>(offset),
                          [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
    };
    if (startsWith(0, "\x89PNG")) {
        return "png";
    }
    if (startsWith(0, "\xFF\xD8\xFF")) {
        return "jpg";
    }
    // A RIFF file has its size in bytes 4 to 7, so the format name is looked for at offset 8.
    if (startsWith(0, "RIFF") && startsWith(8, "WEBP")) {
        return "webp";
    }
    // Must stay ahead of the next test, which matches every "ftyp" file and would name an AVIF
    // picture "heic".
    if (startsWith(4, "ftypavif")) {
        return "avif";
    }
    if (startsWith(4, "ftyp")) {
        return "heic";
    }
    // Unknown, short and empty data end up here. The picture is still written and can be read
    // back, since PictureFolder does not look at the extension.
    return "bin";
}

// Pictures of a composition being written, each into a file beside it; a picture shared by
// several places is written once.
class PictureWriter {
public:
    PictureWriter(std::filesystem::path folder, std::string stem)
        : m_folder(std::move(folder)), m_stem(std::move(stem)) {}

    /// The JSON value naming the picture: its file name, or null for no picture.
    Result<nlohmann::ordered_json> write(const SharedBytes& bytes, std::string_view role) {
        // A null picture makes no file, yet its key is still written, with the value null.
        if (!bytes) {
            return nullptr;
        }
        if (const auto known = m_written.find(bytes.get()); known != m_written.end()) {
            return known->second;
        }
        // For "poster.json" the second screen's JPEG becomes "poster-screen-2.jpg". The value
        // stored is the bare file name, which PictureFolder resolves against the folder of the
        // composition.
        std::string name =
            m_stem + "-" + std::string(role) + "." + std::string(pictureExtension(*bytes));
        if (auto written = writeFileAtomically(m_folder / name, *bytes, SyncToDisk::No); !written) {
            return tl::unexpected(written.error());
        }
        // Remembered only after the write succeeded, under the name of the role that came first.
        // The raw pointer stays valid because the configuration being written holds the buffer.
        m_written.emplace(bytes.get(), name);
        return name;
    }

private:
    std::filesystem::path m_folder;
    std::string m_stem;
    // Keyed by the shared buffer: the same pointer is the same picture.
    std::map<const ByteVector*, std::string> m_written;
};

nlohmann::ordered_json adjustmentsJson(const ImageAdjustments& adjustments) {
    return {{"brightness", adjustments.brightness},
            {"contrast", adjustments.contrast},
            {"saturation", adjustments.saturation},
            {"blur", adjustments.blur},
            {"hue", adjustments.hue}};
}

// Missing adjustments are written as null. The dereferenced argument matches the overload above
// exactly, so this does not call itself.
nlohmann::ordered_json adjustmentsJson(const std::optional<ImageAdjustments>& adjustments) {
    return adjustments ? adjustmentsJson(*adjustments) : nlohmann::ordered_json(nullptr);
}

nlohmann::ordered_json pointJson(const PointD& point) {
    // nlohmann turns a brace list into an object when each element is a pair starting with a
    // string; the writers below rely on the same rule.
    return {{"x", point.x}, {"y", point.y}};
}

// Covers the same eleven keys as the TextLayer reader, with the colours in the text form that
// parseRgbaHex takes.
nlohmann::ordered_json textLayerJson(const TextLayer& layer) {
    return {{"xPosition", layer.xPosition},
            {"yPosition", layer.yPosition},
            {"rotation", layer.rotation},
            {"opacity", layer.opacity},
            {"fontSize", layer.fontSize},
            {"textColor", formatRgbaHex(layer.textColor)},
            {"backgroundColor", formatRgbaHex(layer.backgroundColor)},
            {"fontName", layer.fontName},
            {"text", layer.text},
            {"hasBackground", layer.hasBackground},
            {"id", layer.id}};
}

// Writes the picture files as a side effect while building the JSON value. The first picture that
// cannot be written ends the work with its error; files written before it stay.
Result<nlohmann::ordered_json> compositionJson(const MockupRenderConfiguration& c,
                                               PictureWriter& pictures) {
    // Made as an array explicitly: a value left at its default would come out as null, not [],
    // when there are no colours. The objects and arrays below are made the same way.
    nlohmann::ordered_json gradientColors = nlohmann::ordered_json::array();
    for (const Rgba& color : c.backgroundGradientColors) {
        gradientColors.push_back(formatRgbaHex(color));
    }
    // Written first, so a picture used both as background and on a screen gets the "background"
    // name.
    auto background = pictures.write(c.backgroundImageData, "background");
    if (!background) {
        return background;
    }
    nlohmann::ordered_json screens = nlohmann::ordered_json::object();
    int screenNumber = 0;
    for (const auto& [layerId, screen] : c.layersConfigDictionary) {
        // The number goes up for each screen, with or without a new file. If screens 1 and 2 share
        // a picture, both name the "screen-1" file and the next one is "screen-3".
        auto picture = pictures.write(screen.data, "screen-" + std::to_string(++screenNumber));
        if (!picture) {
            return picture;
        }
        screens[layerId] = {{"aspectFill", screen.aspectFill},
                            {"adjustments", adjustmentsJson(screen.adjustments)},
                            {"picture", *picture}};
    }
    nlohmann::ordered_json textLayers = nlohmann::ordered_json::array();
    for (const TextLayer& layer : c.textLayers) {
        textLayers.push_back(textLayerJson(layer));
    }
    nlohmann::ordered_json logoLayers = nlohmann::ordered_json::array();
    int logoNumber = 0;
    for (const LogoLayer& layer : c.logoLayers) {
        // Logos are numbered like screens, by their place in the list.
        auto picture = pictures.write(layer.data, "logo-" + std::to_string(++logoNumber));
        if (!picture) {
            return picture;
        }
        logoLayers.push_back({{"xPosition", layer.xPosition},
                              {"yPosition", layer.yPosition},
                              {"scale", layer.scale},
                              {"opacity", layer.opacity},
                              {"data", *picture},
                              {"id", layer.id}});
    }
    // ordered_json keeps insertion order, so the file lists its keys as they stand here. mockupId
    // is not part of the configuration and is added by writeCompositionFile.
    return nlohmann::ordered_json{
        {"glare", c.glare},
        {"shadow", c.shadow},
        {"maxRenderSize", c.maxRenderSize},
        {"color", c.color ? nlohmann::ordered_json(*c.color) : nlohmann::ordered_json(nullptr)},
        {"flip", c.flip},
        {"backgroundGradientType", c.backgroundGradientType},
        {"backgroundGradientColors", gradientColors},
        {"backgroundColor", formatRgbaHex(c.backgroundColor)},
        {"backgroundFill", c.backgroundFill},
        {"backgroundImageData", *background},
        {"backgroundImageAdjustments", adjustmentsJson(c.backgroundImageAdjustments)},
        {"backgroundImagePosition", pointJson(c.backgroundImagePosition)},
        {"backgroundImageZoom", c.backgroundImageZoom},
        {"position", pointJson(c.position)},
        {"rotation", c.rotation},
        {"cropRect",
         {{"x", c.cropRect.x},
          {"y", c.cropRect.y},
          {"width", c.cropRect.width},
          {"height", c.cropRect.height}}},
        {"screens", screens},
        {"frameImageAdjustments", adjustmentsJson(c.frameImageAdjustments)},
        {"reflectionHeight", c.reflectionHeight},
        {"textLayers", textLayers},
        {"logoLayers", logoLayers}};
}

}  // namespace

Result<MockupRenderConfiguration> decodeComposition(std::string_view jsonText,
                                                    const std::filesystem::path& folder) {
    auto document = parseJson(jsonText);
    if (!document) {
        return fail(ErrorKind::InvalidInput, kCompositionDomain, kInvalidCompositionCode,
                    document.error());
    }
    const JsonReader in(*document, "composition");
    // One folder object serves all picture fields, so a file used as background, screen and logo
    // is loaded once.
    PictureFolder pictures(folder);
    MockupRenderConfiguration c;
    if (in.expectObject()) {
        in.optional("glare", c.glare);
        in.optional("shadow", c.shadow);
        // The lower bound of 1 rules out a render size of zero or less.
        optionalWithin(in, "maxRenderSize", c.maxRenderSize, 1.0, kLargestRenderSize);
        in.optional("color", c.color);
        in.optional("flip", c.flip);
        in.optional("backgroundGradientType", c.backgroundGradientType);
        in.optional("backgroundGradientColors", c.backgroundGradientColors);
        in.optional("backgroundColor", c.backgroundColor);
        in.optional("backgroundFill", c.backgroundFill);
        if (const auto picture = in.member("backgroundImageData")) {
            c.backgroundImageData = pictures.read(*picture);
        }
        in.optional("backgroundImageAdjustments", c.backgroundImageAdjustments);
        in.optional("backgroundImagePosition", c.backgroundImagePosition);
        optionalWithin(in, "backgroundImageZoom", c.backgroundImageZoom, kSmallestZoom,
                       kLargestZoom);
        in.optional("position", c.position);
        optionalTurn(in, "rotation", c.rotation);
        in.optional("cropRect", c.cropRect);
        if (const auto screens = in.member("screens")) {
            readScreens(*screens, pictures, c.layersConfigDictionary);
        }
        in.optional("frameImageAdjustments", c.frameImageAdjustments);
        optionalWithin(in, "reflectionHeight", c.reflectionHeight, 0, kLargestReflectionHeight);
        // Looks at the number of entries only, so a list of 1001 texts is a failure even if each
        // of them is valid.
        expectAtMostLayers(in, "textLayers", kMostTextLayers);
        in.optional("textLayers", c.textLayers);
        expectAtMostLayers(in, "logoLayers", kMostLogoLayers);
        if (const auto logos = in.member("logoLayers")) {
            readLogos(*logos, pictures, c.logoLayers);
        }
    }
    // The fields above are read without checking each one; a failure recorded on the way turns the
    // whole result into an error here, and the partly filled configuration is dropped.
    if (in.failed()) {
        return fail(ErrorKind::InvalidInput, kCompositionDomain, kInvalidCompositionCode,
                    *in.failure());
    }
    return c;
}

Result<MockupRenderConfiguration> readCompositionFile(const std::filesystem::path& file) {
    const auto bytes = readFileContents(file);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    // The view points into bytes, which outlives the call. Picture paths are taken relative to the
    // composition's own folder, not to the current directory.
    return decodeComposition(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
        file.parent_path());
}

// Decoding a composition only loads picture bytes; this is the separate check of their content. It
// stops at the first problem and puts the field's path in front, as in "logoLayers[0].data: ...".
std::optional<std::string> compositionPictureProblem(
    const MockupRenderConfiguration& configuration) {
    // The slots point at the pictures inside the configuration, in the order they are checked:
    // screens, background, logos.
    std::vector<std::pair<std::string, const SharedBytes*>> slots;
    for (const auto& [layerId, screen] : configuration.layersConfigDictionary) {
        slots.emplace_back("screens." + layerId + ".picture", &screen.data);
    }
    slots.emplace_back("backgroundImageData", &configuration.backgroundImageData);
    for (std::size_t index = 0; index < configuration.logoLayers.size(); ++index) {
        slots.emplace_back("logoLayers[" + std::to_string(index) + "].data",
                           &configuration.logoLayers[index].data);
    }
    std::set<const ByteVector*> checked;  // a picture shared by several slots is checked once
    for (const auto& [field, bytes] : slots) {
        // Empty slots have nothing to check. A bad picture used in several places is reported
        // under the first slot that holds it.
        if (!*bytes || !checked.insert(bytes->get()).second) {
            continue;
        }
        if (const auto problem = pictureProblem(**bytes)) {
            return field + ": " + *problem;
        }
    }
    return std::nullopt;
}

// Reads just the id, without loading pictures or checking the other fields, so it also works on a
// composition that decodeComposition would refuse for those.
Result<std::string> readCompositionMockupId(const std::filesystem::path& file) {
    const auto bytes = readFileContents(file);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    auto document =
        parseJson(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!document) {
        return fail(ErrorKind::InvalidInput, kCompositionDomain, kInvalidCompositionCode,
                    document.error());
    }
    const JsonReader in(*document, "composition");
    // Stays empty when the file has no id, the same value for which writeCompositionFile leaves
    // the key out.
    std::string mockupId;
    if (in.expectObject()) {
        in.optional("mockupId", mockupId);
    }
    if (in.failed()) {
        return fail(ErrorKind::InvalidInput, kCompositionDomain, kInvalidCompositionCode,
                    *in.failure());
    }
    return mockupId;
}

Result<void> writeCompositionFile(const MockupRenderConfiguration& configuration,
                                  const std::filesystem::path& file, std::string_view mockupId) {
    // Picture files take their folder and the start of their names from the composition file, so
    // compositions with different stems in one folder do not share file names through the stem.
    PictureWriter pictures(file.parent_path(), file.stem().string());
    // The pictures are written before the JSON, so when one of them fails the composition file is
    // left untouched.
    const auto fields = compositionJson(configuration, pictures);
    if (!fields) {
        return tl::unexpected(fields.error());
    }
    // The id is put in first so that it heads the file; update then appends the other keys, and
    // turns the still null document into an object when there is no id.
    nlohmann::ordered_json document;
    if (!mockupId.empty()) {
        document["mockupId"] = mockupId;
    }
    document.update(*fields);
    // Texts that are not valid UTF-8 are written with replacement characters, not refused.
    const std::string text =
        document.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
    return writeOutputFile(
        file, std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()),
                                            text.size()));
}

}  // namespace corvisto
