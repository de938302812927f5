/*
 * Prepares what the jobs of a plan share, so that languages, devices, outputs and file hashes are
 * worked out once rather than per job. prepareSession scans the screenshots first, since the
 * languages and hashes depend on them, then fills the prepared lists and expands the jobs. The
 * prepared lists run parallel to their sources, and a job refers to them by index. Most faults are
 * stored as text in the prepared item instead of ending the preparation. Fingerprints gathered
 * here are later combined by jobInputs into the record that decides whether a picture is out of
 * date.
 */
#include "batch/BatchSession.h"

#include <algorithm>

#include "catalogue/MockupQueries.h"
#include "common/ReadFile.h"
#include "platform/ContentHash.h"
#include "render/CompositionFile.h"
#include "render/FontLookup.h"
#include "render/Renderer.h"

namespace corvisto::batch {
namespace {

using Json = nlohmann::ordered_json;

/// The SHA-256 of a file's bytes, or "missing" when it cannot be read.
std::string fileHash(const std::filesystem::path& file) {
    const auto bytes = readFileContents(file);
    // The word cannot equal a real hash, so a file that turns up later changes the fingerprint.
    return bytes ? sha256Hex(*bytes) : std::string("missing");
}

// Names a language the way the user wrote it. Index 1 with tag "de" gives languages[1] "de" when
// the plan lists languages, and screenshot folder "de" when they come from the folders.
std::string languagePlace(const Plan& plan, std::size_t index, const std::string& tag) {
    return plan.languages.empty() ? "screenshot folder \"" + tag + "\""
                                  : "languages[" + std::to_string(index) + "] \"" + tag + "\"";
}

// Keeps screenshot and caption problems apart, so a language can carry both. A direction given in
// the plan wins over the one derived from the tag.
PreparedLanguage prepareLanguage(const BatchSession& session, std::size_t index) {
    const PlanLanguage& language = session.screenshots.languages[index];
    const std::string place = languagePlace(session.plan, index, language.tag);
    PreparedLanguage prepared;
    prepared.tag = language.tag;
    prepared.direction = language.direction.value_or(directionOfLanguage(language.tag));
    // The lookup throws for an unknown tag, so the scan has to hold an entry even for a language
    // whose folder was not found.
    if (!session.screenshots.byLanguage.at(language.tag).found) {
        prepared.screenshotProblem =
            place + ": no screenshot folder " +
            (session.plan.folder / session.plan.screenshots / language.tag).string();
    }
    if (language.font) {
        if (const auto face = findFont(*language.font)) {
            prepared.fontFamily = face->family;
        } else {
            prepared.captionProblem =
                place + ": no installed font is named \"" + *language.font + "\"";
            // Leaves before the caption file is read. The captions stay empty and the font message
            // is not overwritten by a second problem.
            return prepared;
        }
    }
    const auto captions =
        readCaptionFile(session.plan.folder / session.plan.captions / (language.tag + ".json"));
    if (captions) {
        prepared.captions = *captions;
    } else {
        prepared.captionProblem = place + ": " + captions.error().message;
    }
    return prepared;
}

// Corners are listed clockwise from the top left as bare pairs. The order is part of the hashed
// text, so changing it makes earlier pictures count as changed.
Json cornersJson(const CornerPosition& corners) {
    Json points = Json::array();
    for (const Point* point : {&corners.tl, &corners.tr, &corners.br, &corners.bl}) {
        points.push_back({point->x, point->y});
    }
    return points;
}

/// What of a mockup record and its pictures decides how it renders.
Json mockupFingerprint(const Mockup& mockup, const ImageSource& images) {
    Json layers = Json::array();
    Json pictures = Json::object();
    // Hashes the bytes on disk, so a picture replaced under the same URL is noticed. Keyed by URL,
    // a picture used by two layers appears once.
    const auto addPicture = [&](const std::string& url) {
        const auto path = images.diskPath(url);
        pictures[url] = path ? fileHash(*path) : std::string("missing");
    };
    // Absent corners or files are written as null, which keeps every layer record in the same
    // shape and makes gaining one a change.
    for (const LayerPtr& layer : mockup.layers) {
        layers.push_back({{"id", layer->id},
                          {"type", layer->layerType},
                          {"zIndex", layer->zIndex},
                          {"corners", layer->cornerPositions ? cornersJson(*layer->cornerPositions)
                                                             : Json(nullptr)},
                          {"file", layer->file ? Json(layer->file->url) : Json(nullptr)}});
        if (layer->file) {
            addPicture(layer->file->url);
        }
    }
    Json variations = Json::array();
    for (const ColorVariation& variation : mockup.colorVariations) {
        variations.push_back({variation.color, variation.file.url});
        addPicture(variation.file.url);
    }
    // The ordered JSON type writes keys in the order given here, so equal records give equal text
    // and equal hashes. Reordering the keys would alter the hash.
    const Json record{{"layers", layers},
                      {"colorVariations", variations},
                      {"reflectionPosition", mockup.reflectionPosition}};
    return {{"mockup", mockup.id}, {"record", sha256Hex(record.dump())}, {"pictures", pictures}};
}

/// Where a small render of the device's body (its placeholder pictures, no shadow) has visible
/// pixels, as fractions; the whole render when it cannot be made.
RectD visibleContent(const Mockup& mockup, MockupRenderConfiguration configuration,
                     const ImageSource& images) {
    constexpr double kProbeSize = 400;
    constexpr std::uint8_t kInvisibleAlpha = 8;
    // try_emplace adds placeholders only for screens the configuration lacks; those from a
    // composition are kept.
    if (auto placeholders = makeLayersConfigDictionary(mockup)) {
        for (auto& [id, screen] : *placeholders) {
            configuration.layersConfigDictionary.try_emplace(id, std::move(screen));
        }
    }
    // A background or shadow would count as visible pixels and widen the box. The configuration is
    // a copy, so these settings do not reach the real renders.
    configuration.backgroundFill = std::string(background_fills::kNone);
    configuration.shadow = false;
    configuration.maxRenderSize = kProbeSize;
    // A stream without a buffer discards what is written to it, so the probe adds nothing to the
    // user's log.
    std::ostream silent(nullptr);
    RenderLog log(silent, silent);
    const auto raster = CVHelper::renderMockup(mockup, configuration, images,
                                               {nullptr, ComponentDepth::Eight, &log});
    if (!raster || raster->depth() != ComponentDepth::Eight) {
        return {0, 0, 1, 1};
    }
    const auto bytes = raster->bytes();
    // The bounds start inside out, so the first visible pixel sets all four. If none is found,
    // right stays below left and the whole render is returned.
    int left = raster->width();
    int right = -1;
    int top = raster->height();
    int bottom = -1;
    for (int y = 0; y < raster->height(); ++y) {
        // Steps by bytesPerRow rather than width times four, because rows may be padded.
        const std::uint8_t* row =
            bytes.data() + static_cast<std::size_t>(y) * raster->bytesPerRow();
        for (int x = 0; x < raster->width(); ++x) {
            // Pixels take four bytes with alpha last: for x = 2 the alpha is byte 11. Alpha up to
            // 8 counts as empty, which ignores faint edges.
            if (row[x * 4 + 3] > kInvisibleAlpha) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < left || bottom < top) {
        return {0, 0, 1, 1};
    }
    const double width = raster->width();
    const double height = raster->height();
    // The right and bottom bounds are inclusive, hence the added one. In a render 400 wide with
    // visible columns 100 to 299, the left is 0.25 and the width (299 + 1 - 100) / 400 = 0.5.
    return {left / width, top / height, (right + 1 - left) / width, (bottom + 1 - top) / height};
}

// The first problem ends the preparation of this device, leaving its content box unmeasured. The
// mockup pointer is set before the composition and colour are checked, so the number of screens is
// still known if those fail.
PreparedDevice prepareDevice(const BatchSession& session, std::size_t index) {
    const PlanDevice& device = session.plan.devices[index];
    const std::string place = "devices[" + std::to_string(index) + "]";
    PreparedDevice prepared;
    const auto mockup = std::find_if(session.mockups.begin(), session.mockups.end(),
                                     [&](const Mockup& each) { return each.id == device.mockup; });
    if (mockup == session.mockups.end()) {
        prepared.problem = place + ".mockup: the catalogue has no mockup \"" + device.mockup + "\"";
        return prepared;
    }
    // Points into the session's vector, which must not grow or be reassigned while prepared
    // devices are in use.
    prepared.mockup = &*mockup;
    prepared.fingerprint = mockupFingerprint(*mockup, *session.images);
    prepared.fingerprint["aspectFill"] = device.aspectFill;
    if (device.composition) {
        const auto file = session.plan.folder / *device.composition;
        auto read = readCompositionFile(file);
        if (!read) {
            prepared.problem = place + ".composition: " + read.error().message;
            return prepared;
        }
        prepared.configuration = std::move(*read);
        prepared.fingerprint["composition"] = fileHash(file);
    }
    // Comes after the composition because that replaces the whole configuration; the plan's colour
    // then overrides the composition's.
    if (device.color) {
        if (!colorVariation(*mockup, *device.color)) {
            prepared.problem = place + ".color: the mockup has no colour \"" + *device.color + "\"";
            return prepared;
        }
        prepared.configuration.color = device.color;
        prepared.fingerprint["color"] = *device.color;
    }
    // Measured last, with the composition and colour in place, since both can affect what is
    // drawn.
    prepared.content = visibleContent(*mockup, prepared.configuration, *session.images);
    return prepared;
}

Json colorsJson(const std::vector<Rgba>& colors) {
    Json list = Json::array();
    for (const Rgba& color : colors) {
        list.push_back({color.red, color.green, color.blue, color.alpha});
    }
    return list;
}

PreparedOutput prepareOutput(const BatchSession& session, std::size_t index) {
    const PlanOutput& output = session.plan.outputs[index];
    PreparedOutput prepared;
    // Enumerators are stored as numbers, so reordering them changes the fingerprints of existing
    // pictures.
    Json fingerprint{
        {"kind", static_cast<int>(output.kind)},
        {"format", static_cast<int>(output.format)},
        {"size", output.size ? Json({output.size->width, output.size->height}) : Json(nullptr)}};
    // Background and caption enter the fingerprint for store outputs only; editing them does not
    // make other kinds of output out of date.
    if (output.kind == OutputKind::Store) {
        const BackgroundSpec& background = output.background;
        Json backgroundJson{{"kind", static_cast<int>(background.kind)},
                            {"color", colorsJson({background.color})},
                            {"gradient", colorsJson(background.gradientColors)},
                            {"type", background.gradientType}};
        if (background.kind == BackgroundSpec::Kind::Picture) {
            auto bytes = readFileContents(session.plan.folder / background.picture);
            if (bytes) {
                // The hash has to be taken before the next line moves the bytes away. Keeping the
                // bytes also means that jobs share one copy of the picture.
                backgroundJson["picture"] = sha256Hex(*bytes);
                prepared.backgroundPicture = makeSharedBytes(std::move(*bytes));
            } else {
                prepared.problem = "outputs[" + std::to_string(index) +
                                   "].background.picture: " + bytes.error().message;
            }
        }
        const CaptionStyle& caption = output.caption;
        fingerprint["background"] = backgroundJson;
        // A plain array without keys, so the position of each value carries its meaning.
        fingerprint["caption"] = {static_cast<int>(caption.position),
                                  static_cast<int>(caption.alignment),
                                  caption.maxLines,
                                  caption.subtitleLines,
                                  caption.size,
                                  caption.minSize,
                                  caption.subtitleScale,
                                  caption.margin,
                                  colorsJson({caption.color, caption.subtitleColor})};
    }
    prepared.fingerprint = fingerprint;
    return prepared;
}

}  // namespace

Result<std::unique_ptr<BatchSession>> prepareSession(Plan plan, std::vector<Mockup> mockups,
                                                     std::shared_ptr<const ImageSource> images) {
    auto session = std::make_unique<BatchSession>();
    session->plan = std::move(plan);
    session->mockups = std::move(mockups);
    session->images = std::move(images);
    session->screenshots = scanScreenshots(session->plan);
    // The one fault that ends the preparation here: without any screenshot name there is nothing
    // to build jobs from.
    if (session->screenshots.names.empty()) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode,
                    "screenshots: no pictures in the language folders of " +
                        (session->plan.folder / session->plan.screenshots).string());
    }
    for (std::size_t index = 0; index < session->screenshots.languages.size(); ++index) {
        session->languages.push_back(prepareLanguage(*session, index));
    }
    // Hashing up front reads each screenshot once, however many devices and outputs use it, and
    // leaves jobInputs with lookups only.
    for (const auto& [tag, shots] : session->screenshots.byLanguage) {
        for (const auto& [name, file] : shots.files) {
            session->screenshotHashes.emplace(file, fileHash(file));
        }
    }
    for (std::size_t index = 0; index < session->plan.devices.size(); ++index) {
        session->devices.push_back(prepareDevice(*session, index));
    }
    for (std::size_t index = 0; index < session->plan.outputs.size(); ++index) {
        session->outputs.push_back(prepareOutput(*session, index));
    }
    const BatchSession& ready = *session;
    session->jobs = expandJobs(session->plan, session->screenshots, [&](const PlanDevice& device) {
        // The index is the distance from the start of the plan's device vector. This holds only if
        // the callback receives a reference to an element of that vector; a copy would give a
        // meaningless index.
        const auto index = static_cast<std::size_t>(&device - ready.plan.devices.data());
        const Mockup* mockup = ready.devices[index].mockup;
        // A device without a mockup counts as one screen, as there is no record to count from.
        return mockup ? numberOfScreens(*mockup) : std::size_t{1};
    });
    session->cache = std::make_unique<AssetCache>();
    return session;
}

// The language is an index into the prepared languages, whose tag then selects the folder. An
// unknown name gives nothing, while an index out of range is not checked.
std::optional<std::filesystem::path> screenshotFile(const BatchSession& session,
                                                    std::size_t language, const std::string& name) {
    const auto& files = session.screenshots.byLanguage.at(session.languages[language].tag).files;
    const auto found = files.find(name);
    return found == files.end() ? std::nullopt : std::optional(found->second);
}

// Only reads the prepared session, so several workers can call it at once. The result must depend
// on nothing but the inputs, or unchanged pictures would be rendered again.
nlohmann::ordered_json jobInputs(const BatchSession& session, const Job& job) {
    Json screenshots = Json::array();
    for (const std::string& name : job.screenshots) {
        const auto file = screenshotFile(session, job.language, name);
        const auto hash =
            file ? session.screenshotHashes.find(*file) : session.screenshotHashes.end();
        // A screenshot this language lacks is recorded as "missing", so adding it later changes
        // the hash of the job.
        screenshots.push_back(
            {{"name", name},
             {"sha256", hash == session.screenshotHashes.end() ? "missing" : hash->second}});
    }
    const PreparedLanguage& language = session.languages[job.language];
    Json inputs{{"version", kPictureRecipeVersion},
                {"language", language.tag},
                {"screenshots", screenshots},
                {"device", session.devices[job.device].fingerprint},
                {"output", session.outputs[job.output].fingerprint}};
    // The caption is looked up under the job's first screenshot, so the job needs at least one. No
    // caption gives null, which differs from a caption with two empty texts.
    if (session.plan.outputs[job.output].kind == OutputKind::Store) {
        const auto caption = language.captions.find(job.screenshots.front());
        inputs["caption"] = caption == language.captions.end()
                                ? Json(nullptr)
                                : Json{caption->second.title, caption->second.subtitle};
        inputs["font"] = language.fontFamily;
        inputs["direction"] = static_cast<int>(language.direction);
    }
    return inputs;
}

}  // namespace corvisto::batch
