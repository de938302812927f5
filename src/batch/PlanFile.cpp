/*
 * Reads a plan from JSON into a `Plan` and checks it. `readPlanFile` loads the bytes and
 * `decodePlan` walks the document, with one reader function per kind of object. Those functions
 * return nothing: they fill an out parameter and record trouble on the `JsonReader`, and
 * `decodePlan` looks for a failure at the end, so a partly filled plan never gets out. Absent
 * optional keys leave the defaults of the plan's structs in place. Checks across lists come last,
 * once every entry has been read.
 */
#include "batch/PlanFile.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "catalogue/ColorString.h"
#include "catalogue/JsonReader.h"
#include "common/ReadFile.h"

namespace corvisto::batch {
namespace {

/// Reads one of a fixed set of words into its enumerator.
template <typename Enum>
void readWord(const JsonReader& in, Enum& out, const std::map<std::string, Enum>& words) {
    // On a failed read or an unknown word `out` keeps its earlier value, so a default survives
    // until the failure is noticed.
    std::string word;
    readValue(in, word);
    if (in.failed()) {
        return;
    }
    if (const auto found = words.find(word); found != words.end()) {
        out = found->second;
        return;
    }
    // The map is sorted, so the words are listed alphabetically: `"jpg", "png"` for a format,
    // however the caller wrote them.
    std::string expected;
    for (const auto& [each, value] : words) {
        expected += (expected.empty() ? "\"" : ", \"") + each + "\"";
    }
    in.fail("expected one of " + expected);
}

// For names that become folders in a job's path, hence the narrow set of characters.
void readName(const JsonReader& in, std::string& out) {
    readValue(in, out);
    if (!in.failed() && !isSafeName(out)) {
        in.fail(
            "expected a name of letters, digits, '.', '-', '_', '+' or '@' not starting with '.'");
    }
}

void readColor(const JsonReader& in, Rgba& out) {
    std::string text;
    readValue(in, text);
    if (in.failed()) {
        return;
    }
    // Text that does not parse as it stands is tried again with "FF" added for the alpha, so
    // "#336699" is read as "#336699FF", fully opaque.
    if (const auto color = parseRgbaHex(text)) {
        out = *color;
    } else if (const auto opaque = parseRgbaHex(text + "FF")) {
        out = *opaque;
    } else {
        in.fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\"");
    }
}

void readFraction(const JsonReader& in, const char* key, double& out, double largest) {
    if (const auto field = in.member(key)) {
        readValue(*field, out);
        // Zero is refused and `largest` itself allowed: a margin of 0.25 passes and 0.3 does not.
        // Written as a negated range, the test would refuse a NaN too.
        if (!field->failed() && !(out > 0 && out <= largest)) {
            field->fail("expected a number above 0 and at most " + std::to_string(largest));
        }
    }
}

// The upper limit is fixed at 10, while the lower one is the caller's: a caption needs at least 1
// line, but 0 subtitle lines is a valid way to turn subtitles off.
void readLines(const JsonReader& in, const char* key, int& out, int smallest) {
    if (const auto field = in.member(key)) {
        readValue(*field, out);
        if (!field->failed() && (out < smallest || out > 10)) {
            field->fail("expected an integer from " + std::to_string(smallest) + " to 10");
        }
    }
}

void readCaption(const JsonReader& in, CaptionStyle& out) {
    if (!in.expectObject()) {
        return;
    }
    if (const auto field = in.member("position")) {
        readWord(*field, out.position,
                 {{"above", CaptionPosition::Above}, {"below", CaptionPosition::Below}});
    }
    if (const auto field = in.member("align")) {
        readWord(*field, out.alignment,
                 {{"start", CaptionAlignment::Start},
                  {"center", CaptionAlignment::Center},
                  {"end", CaptionAlignment::End}});
    }
    readLines(in, "maxLines", out.maxLines, 1);
    readLines(in, "subtitleLines", out.subtitleLines, 0);
    readFraction(in, "size", out.size, 0.5);
    readFraction(in, "minSize", out.minSize, 0.5);
    readFraction(in, "subtitleScale", out.subtitleScale, 1);
    readFraction(in, "margin", out.margin, 0.25);
    if (const auto field = in.member("color")) {
        readColor(*field, out.color);
    }
    if (const auto field = in.member("subtitleColor")) {
        readColor(*field, out.subtitleColor);
    }
    // Compares the final values, defaults included. A plan that sets only `size` to 0.04 fails
    // here, because the default `minSize` is 0.045.
    if (!in.failed() && out.minSize > out.size) {
        in.fail("minSize is larger than size");
    }
}

void readBackground(const JsonReader& in, BackgroundSpec& out) {
    if (!in.expectObject()) {
        return;
    }
    const auto color = in.member("color");
    const auto gradient = in.member("gradient");
    const auto picture = in.member("picture");
    // Counts the keys present, so both an empty object and one with two kinds of background fail.
    // An output with no background at all never gets here and keeps the default.
    if (int(color.has_value()) + int(gradient.has_value()) + int(picture.has_value()) != 1) {
        in.fail("expected exactly one of \"color\", \"gradient\" or \"picture\"");
        return;
    }
    if (color) {
        out.kind = BackgroundSpec::Kind::Color;
        readColor(*color, out.color);
    } else if (gradient) {
        out.kind = BackgroundSpec::Kind::Gradient;
        out.gradientColors.clear();
        // Each colour is read straight into a new element. The reference is used up before the
        // next element is added, so growth of the vector cannot leave it dangling.
        gradient->forEachElement([&](const JsonReader& element) {
            readColor(element, out.gradientColors.emplace_back());
        });
        // The emptiness test is skipped after a failure, so it does not add to an error already
        // recorded for an element.
        if (!gradient->failed() && out.gradientColors.empty()) {
            gradient->fail("expected at least one colour");
        }
        // The type stands beside "gradient", not inside it, and is read for gradients only.
        if (const auto type = in.member("type")) {
            readValue(*type, out.gradientType);
            if (!type->failed() && (out.gradientType < 1 || out.gradientType > 3)) {
                type->fail("expected 1 (top to bottom), 2 (left to right) or 3 (radial)");
            }
        }
    } else {
        out.kind = BackgroundSpec::Kind::Picture;
        std::string path;
        readValue(*picture, path);
        out.picture = path;
    }
}

void readLanguage(const JsonReader& in, PlanLanguage& out) {
    // A bare string is the short form of a language: it sets the tag and leaves font and direction
    // unset.
    if (in.value().is_string()) {
        readName(in, out.tag);
        return;
    }
    if (!in.expectObject()) {
        return;
    }
    if (const auto tag = in.member("tag")) {
        readName(*tag, out.tag);
    } else {
        in.fail("missing key \"tag\"");
    }
    in.optional("font", out.font);
    if (const auto field = in.member("direction")) {
        // `readWord` needs a plain enumerator, so the optional is filled through a local. It is
        // set even after an unknown word, but the recorded failure then discards the plan.
        TextDirection direction{};
        readWord(*field, direction,
                 {{"ltr", TextDirection::LeftToRight}, {"rtl", TextDirection::RightToLeft}});
        out.direction = direction;
    }
}

void readDevice(const JsonReader& in, PlanDevice& out) {
    if (!in.expectObject()) {
        return;
    }
    // Read before the name, which falls back to the mockup id.
    in.required("mockup", out.mockup);
    if (const auto name = in.member("name")) {
        readName(*name, out.name);
    } else {
        out.name = out.mockup;
        // The fallback does not go through `readName`, so the same rule is applied here, with a
        // message that tells the user how to get round the id.
        if (!in.failed() && !isSafeName(out.name)) {
            in.fail("the mockup id cannot name a folder: give the device a \"name\"");
        }
    }
    in.optional("color", out.color);
    in.optional("aspectFill", out.aspectFill);
    std::optional<std::string> composition;
    in.optional("composition", composition);
    if (composition) {
        out.composition = *composition;
    }
}

// Presets are tried first, so a preset whose name looks like "100x200" would win over the literal
// size. The text is kept as written for messages.
void readSize(const JsonReader& in, const std::vector<StorePreset>& presets, PlanOutput& out) {
    readValue(in, out.sizeText);
    if (in.failed()) {
        return;
    }
    if (const StorePreset* preset = findPreset(presets, out.sizeText)) {
        out.size = preset->size;
    } else if (const auto size = parsePixelSize(out.sizeText)) {
        out.size = size;
    } else {
        in.fail("expected a store preset name or \"WIDTHxHEIGHT\", not \"" + out.sizeText + "\"");
    }
}

void readOutput(const JsonReader& in, const std::vector<StorePreset>& presets, PlanOutput& out) {
    if (!in.expectObject()) {
        return;
    }
    if (const auto name = in.member("name")) {
        readName(*name, out.name);
    } else {
        in.fail("missing key \"name\"");
    }
    if (const auto kind = in.member("kind")) {
        readWord(*kind, out.kind,
                 {{"store", OutputKind::Store},
                  {"device", OutputKind::Device},
                  {"composition", OutputKind::Composition}});
    }
    if (const auto format = in.member("format")) {
        readWord(*format, out.format, {{"png", PictureFormat::Png}, {"jpg", PictureFormat::Jpeg}});
    }
    // Kind must already be read at this point. It defaults to a store picture, so an output with
    // neither "kind" nor "size" fails too.
    if (const auto size = in.member("size")) {
        readSize(*size, presets, out);
    } else if (!in.failed() && out.kind == OutputKind::Store) {
        in.fail("missing key \"size\": a store picture needs its size");
    }
    in.optional("devices", out.devices);
    if (const auto background = in.member("background")) {
        readBackground(*background, out.background);
    }
    if (const auto caption = in.member("caption")) {
        readCaption(*caption, out.caption);
    }
    // Kind and format are both known only now, and neither is wrong by itself.
    if (!in.failed() && out.kind == OutputKind::Device && out.format != PictureFormat::Png) {
        in.fail("the device alone is always a PNG (it keeps its transparency)");
    }
}

/// Checks that names are unique and that outputs name known devices.
void checkReferences(const JsonReader& in, const Plan& plan) {
    // Compares each entry with those before it and returns the first repeated name: for "en",
    // "ar", "en" it stops at the third entry. The cost grows with the square of the length, which
    // suits short lists.
    const auto duplicate = [](const auto& list, auto nameOf) -> std::optional<std::string> {
        for (std::size_t i = 0; i < list.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (nameOf(list[i]) == nameOf(list[j])) {
                    return nameOf(list[i]);
                }
            }
        }
        return std::nullopt;
    };
    // Failures are recorded at the list they concern, so their messages start with its path.
    const auto at = [&](const char* key) { return in.member(key).value_or(in); };
    // The branches are chained, so one kind of duplicate is reported at a time: languages, then
    // devices, then outputs.
    if (const auto tag = duplicate(plan.languages, [](const auto& l) { return l.tag; })) {
        at("languages").fail("\"" + *tag + "\" is listed twice");
    } else if (const auto device = duplicate(plan.devices, [](const auto& d) { return d.name; })) {
        at("devices").fail("two devices are named \"" + *device + "\"");
    } else if (const auto output = duplicate(plan.outputs, [](const auto& o) { return o.name; })) {
        at("outputs").fail("two outputs are named \"" + *output + "\"");
    }
    // An output with no device list applies to all devices and has nothing to check. The loop ends
    // after the first output with an unknown name.
    for (std::size_t index = 0; index < plan.outputs.size() && !in.failed(); ++index) {
        for (const std::string& name : plan.outputs[index].devices) {
            if (std::none_of(plan.devices.begin(), plan.devices.end(),
                             [&](const PlanDevice& each) { return each.name == name; })) {
                // The index fits the JSON array because `decodePlan` adds one output per element.
                // The "devices" key must exist, since the name being checked came from it.
                at("outputs").element(index).member("devices")->fail("no device is named \"" +
                                                                     name + "\"");
            }
        }
    }
}

}  // namespace

// With no '/' allowed and no leading '.', a name is a single path component and can be neither "."
// nor "..". So "en-US" passes, while "../x" and "store 1" fail.
bool isSafeName(std::string_view name) {
    return !name.empty() && name.front() != '.' &&
           std::all_of(name.begin(), name.end(), [](char c) {
               // The cast is needed because `isalnum` is undefined for negative values, which a
               // plain `char` can hold.
               return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '.' || c == '-' ||
                      c == '_' || c == '+' || c == '@';
           });
}

Result<Plan> decodePlan(std::string_view jsonText, const std::filesystem::path& folder,
                        std::vector<StorePreset> bundledPresets) {
    auto document = parseJson(jsonText);
    if (!document) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode, document.error());
    }
    const JsonReader in(*document, "plan");
    Plan plan;
    plan.folder = folder;
    plan.presets = std::move(bundledPresets);
    if (in.expectObject()) {
        in.required("catalogue", plan.catalogue);
        // The strings start with the defaults, so an absent key writes the same folder back.
        std::string screenshots = plan.screenshots.string();
        std::string captions = plan.captions.string();
        in.optional("screenshots", screenshots);
        in.optional("captions", captions);
        plan.screenshots = screenshots;
        plan.captions = captions;
        std::vector<StorePreset> own;
        in.optional("presets", own);
        // Must happen before the outputs are read, because `readSize` looks up preset names in
        // this list.
        plan.presets.insert(plan.presets.end(), own.begin(), own.end());
        if (const auto languages = in.member("languages")) {
            languages->forEachElement([&](const JsonReader& element) {
                // The entry is added before it is read, so list positions match the JSON even when
                // an entry fails.
                readLanguage(element, plan.languages.emplace_back());
            });
        }
        if (const auto devices = in.member("devices")) {
            devices->forEachElement([&](const JsonReader& element) {
                readDevice(element, plan.devices.emplace_back());
            });
        } else {
            in.fail("missing key \"devices\"");
        }
        if (const auto outputs = in.member("outputs")) {
            outputs->forEachElement([&](const JsonReader& element) {
                readOutput(element, plan.presets, plan.outputs.emplace_back());
            });
        } else {
            in.fail("missing key \"outputs\"");
        }
        // Skipped after a failure, since half-read entries may have empty names and would be
        // reported as duplicates.
        if (!in.failed()) {
            checkReferences(in, plan);
        }
    }
    if (in.failed()) {
        return fail(ErrorKind::InvalidInput, kPlanDomain, kInvalidPlanCode, *in.failure());
    }
    return plan;
}

Result<Plan> readPlanFile(const std::filesystem::path& file,
                          std::vector<StorePreset> bundledPresets) {
    const auto bytes = readFileContents(file);
    if (!bytes) {
        return tl::unexpected(bytes.error());
    }
    // The view points into `bytes`, which outlives the call. For a bare "plan.json" the parent
    // path is empty, so the plan's relative paths start from the working directory.
    return decodePlan(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()),
                      file.parent_path(), std::move(bundledPresets));
}

}  // namespace corvisto::batch
