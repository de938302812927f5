// `corvisto frame import PICTURE`: finds the screens of a device picture and adds it to the
// local catalogue of the user's own mockups; `corvisto frame export DIR` copies that catalogue
// into a folder the catalogue server can serve.
#include <cstdio>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "cli/Command.h"
#include "common/ReadFile.h"
#include "frames/FramePicture.h"
#include "frames/LocalCatalogue.h"
#include "frames/ScreenDetection.h"

namespace corvisto::cli {
namespace {

using frames::ScreenCorners;

constexpr const char* kFrameUsage =
    "usage: corvisto frame import PICTURE [--title T] [--category C] [--into DIR] [--json]\n"
    "       corvisto frame export TARGET [--from DIR]\n"
    "  DIR is the local catalogue of your own mockups (default "
    "$XDG_DATA_HOME/corvisto/frames);\n"
    "  C is smartphone, ipad, mac, watch or multiple-devices (default: from the screens)\n";

// Title and category stay unset unless given, which lets runImport derive them from the picture's
// name and its screens.
struct ImportArguments {
    std::filesystem::path picture;
    std::optional<std::string> title;
    std::optional<std::string> category;
    std::filesystem::path folder = frames::LocalCatalogue::defaultFolder();
    bool json = false;
};

// Prints the problem and the usage and returns the exit status, so callers can return its result
// directly. The problem may quote what the user typed, hence printable.
int usage(const CommandContext& context, const std::string& problem) {
    context.err << "error: " << printable(problem) << '\n' << kFrameUsage;
    return kExitUsage;
}

/// Reads "--name VALUE" at `i`, moving past the value; nothing when the value is missing or
/// is the next option.
std::optional<std::string> valueAfter(const std::vector<std::string>& arguments, std::size_t& i) {
    // The bounds test must come before the read of the next argument. Only a leading "--" marks an
    // option here, so a value such as "-5" is accepted.
    if (i + 1 >= arguments.size() || arguments[i + 1].starts_with("--")) {
        return std::nullopt;
    }
    // Leaves `i` on the value, and the caller's own ++i then steps past it. With {"import",
    // "--title", "Desk"} and i = 1, this returns "Desk" and leaves i = 2.
    return arguments[++i];
}

// `format` must take exactly one double. A text longer than 63 characters is cut by snprintf and
// does not overrun the buffer.
std::string formatted(double value, const char* format) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

nlohmann::ordered_json pointJson(PointD point) {
    return {{"x", point.x}, {"y", point.y}};
}

// Scales each corner by sx and sy: factors of 1 keep pixels, while 1/width and 1/height give
// fractions of the picture. With a width of 1000, x = 250 becomes 0.25. The ordered type keeps the
// corners in the order tl, tr, br, bl.
nlohmann::ordered_json cornersJson(const ScreenCorners& q, double sx, double sy) {
    auto scaled = [&](PointD p) { return pointJson({p.x * sx, p.y * sy}); };
    return {{"tl", scaled(q.tl)}, {"tr", scaled(q.tr)}, {"br", scaled(q.br)}, {"bl", scaled(q.bl)}};
}

// The text counterpart of cornersJson, with the same scaling. Each corner begins with a space and
// no line break is written, so the caller prints the label before it and ends the line after it.
void printCorners(const CommandContext& context, const ScreenCorners& q, double sx, double sy,
                  const char* format) {
    const std::pair<const char*, PointD> corners[] = {
        {"tl", q.tl}, {"tr", q.tr}, {"br", q.br}, {"bl", q.bl}};
    for (const auto& [name, point] : corners) {
        context.out << ' ' << name << ' ' << formatted(point.x * sx, format) << ','
                    << formatted(point.y * sy, format);
    }
}

void printResult(const CommandContext& context, const ImportArguments& arguments,
                 const frames::ScreenDetection& detection, const Mockup& entry) {
    // The factors that turn pixels into fractions. Dividing 1.0 keeps the division in floating
    // point, where a whole-number one would give 0 for any picture wider than one pixel.
    const double fx = 1.0 / detection.width;
    const double fy = 1.0 / detection.height;
    const auto kindName = [](frames::ScreenKind kind) {
        return kind == frames::ScreenKind::Hole ? "hole" : "painted";
    };
    const std::size_t count = detection.screens.size();
    if (arguments.json) {
        // Made an array explicitly, because a default JSON value would print as null if there were
        // no screens.
        nlohmann::ordered_json screens = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < count; ++i) {
            const auto& screen = detection.screens[i];
            // Layer names count up while zIndex counts down, so the first detected screen is the
            // topmost. With three screens, screen-1 has zIndex 3 and screen-3 has zIndex 1.
            screens.push_back({{"layer", "screen-" + std::to_string(i + 1)},
                               {"zIndex", count - i},
                               {"kind", kindName(screen.kind)},
                               {"pixels", cornersJson(screen.corners, 1, 1)},
                               {"fractions", cornersJson(screen.corners, fx, fy)}});
        }
        const nlohmann::ordered_json result{
            {"picture", arguments.picture.string()},
            {"width", detection.width},
            {"height", detection.height},
            {"id", entry.id},
            {"title", entry.title},
            {"category", entry.category},
            {"catalogue", (arguments.folder / "catalogue.json").string()},
            {"screens", screens}};
        context.out << result.dump(2) << '\n';
        return;
    }
    context.out << printable(arguments.picture.string()) << ": " << detection.width << " x "
                << detection.height << ", " << count << (count == 1 ? " screen" : " screens")
                << '\n';
    for (std::size_t i = 0; i < count; ++i) {
        const auto& screen = detection.screens[i];
        context.out << "screen " << i + 1 << " (" << kindName(screen.kind) << ", zIndex "
                    << count - i << ")\n  pixels:   ";
        printCorners(context, screen.corners, 1, 1, "%.2f");
        context.out << "\n  fractions:";
        printCorners(context, screen.corners, fx, fy, "%.6f");
        context.out << '\n';
    }
    context.out << "added \"" << printable(entry.title) << "\" (" << entry.id << ", "
                << entry.category << ") to "
                << printable((arguments.folder / "catalogue.json").string()) << '\n';
}

// Goes from arguments to picture bytes, raster, detected screens and catalogue entry, and returns
// at the first step that fails. The catalogue's add comes after all the checks, so a picture that
// cannot be decoded or has its detection fail is never added.
int runImport(const CommandContext& context) {
    ImportArguments arguments;
    // The loop below has no branch for --json; the flag is taken from the context.
    arguments.json = context.json;
    std::optional<std::filesystem::path> picture;
    const auto& args = context.arguments;
    // Starts at 1 because argument 0 is the word "import", which runFrameCommand has already
    // matched.
    for (std::size_t i = 1; i < args.size(); ++i) {
        // Bound before valueAfter moves `i`, so `arg` remains the option's name while its value is
        // read and can still be named in the error.
        const std::string& arg = args[i];
        if (arg == "--title" || arg == "--category" || arg == "--into") {
            const auto value = valueAfter(args, i);
            if (!value) {
                return usage(context, arg + " needs a value");
            }
            if (arg == "--title") {
                arguments.title = *value;
            } else if (arg == "--category") {
                arguments.category = *value;
            } else {
                arguments.folder = *value;
            }
        } else if (arg.starts_with("-") || picture) {
            // Reached by an unknown option as well as by a second plain argument, since one import
            // takes one picture.
            return usage(context, "unexpected argument \"" + arg + "\"");
        } else {
            picture = arg;
        }
    }
    if (!picture) {
        return usage(context, "frame import needs a PICTURE");
    }
    arguments.picture = *picture;
    // Checked before the picture is read, so a mistyped category ends the command without decoding
    // anything.
    if (arguments.category && !frames::isDeviceCategory(*arguments.category)) {
        return usage(context, "unknown category \"" + *arguments.category + "\"");
    }
    const auto bytes = readFileContents(arguments.picture);
    if (!bytes) {
        context.err << "error: " << printable(bytes.error().message) << '\n';
        return kExitFailure;
    }
    const auto raster = frames::decodeFramePicture(*bytes);
    if (!raster) {
        return reportError(context, raster.error());
    }
    const auto detection = frames::detectScreens(*raster);
    if (!detection) {
        return reportError(context, detection.error());
    }
    frames::FrameDetails details;
    // The corners must be filled in before the category is chosen, as suggestedCategory works from
    // them. They keep the order of detection, which is also the order printResult numbers them in.
    for (const auto& screen : detection->screens) {
        details.screens.push_back(screen.corners);
    }
    // Without --title the file name less its extension is used: "photos/desk.png" becomes "desk".
    details.title = arguments.title.value_or(arguments.picture.stem().string());
    details.category = arguments.category.value_or(frames::suggestedCategory(details.screens));
    details.mask = detection->mask;
    frames::LocalCatalogue catalogue(arguments.folder);
    const auto entry = catalogue.add(*raster, details);
    if (!entry) {
        return reportError(context, entry.error());
    }
    printResult(context, arguments, *detection, *entry);
    // Output is buffered, so a failed write may show only at the flush. The status then reports
    // failure although the entry has already been added to the catalogue.
    return context.out.flush() ? kExitSuccess : kExitFailure;
}

// Parses in the same way as runImport, with the TARGET as the one plain argument. The source
// folder is the default local catalogue unless --from names another, and the last --from wins.
int runExport(const CommandContext& context) {
    const auto& args = context.arguments;
    std::optional<std::filesystem::path> target;
    std::filesystem::path folder = frames::LocalCatalogue::defaultFolder();
    for (std::size_t i = 1; i < args.size(); ++i) {
        if (args[i] == "--from") {
            const auto value = valueAfter(args, i);
            if (!value) {
                return usage(context, "--from needs a value");
            }
            folder = *value;
        } else if (args[i].starts_with("-") || target) {
            return usage(context, "unexpected argument \"" + args[i] + "\"");
        } else {
            target = args[i];
        }
    }
    if (!target) {
        return usage(context, "frame export needs a TARGET folder");
    }
    const auto exported = frames::LocalCatalogue(folder).exportTo(*target);
    if (!exported) {
        return reportError(context, exported.error());
    }
    context.out << "exported " << printable(folder.string()) << " to "
                << printable(target->string()) << '\n';
    return kExitSuccess;
}

}  // namespace

// Picks the subcommand from argument 0, which is why the empty case must be turned away first. The
// whole context is passed on, and the subcommands skip that first word themselves.
int runFrameCommand(const CommandContext& context) {
    if (context.arguments.empty()) {
        return usage(context, "frame needs import or export");
    }
    if (context.arguments[0] == "import") {
        return runImport(context);
    }
    if (context.arguments[0] == "export") {
        return runExport(context);
    }
    return usage(context, "unknown frame command \"" + context.arguments[0] + "\"");
}

}  // namespace corvisto::cli
