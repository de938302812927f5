// The command table: names, arguments, options and help texts of every `corvisto` command.
#include <algorithm>

#include "cli/Command.h"

namespace corvisto::cli {
namespace {

// Entries are filled by position: name, alias, value, help, completion. An empty value marks a
// flag, and a completion left out stays None. The list only describes the option:
// runCatalogueCommand reads the flag from context.json and accepts exactly one argument, the
// catalogue.
constexpr Option kCatalogueOptions[] = {
    {"--json", "", "", "print the mockups as one JSON document"},
};

// runCacheCommand compares its argument with these same words as literals, so a new word needs a
// branch there as well.
constexpr std::string_view kCacheWords[] = {"size", "clear"};

// --catalogue also takes a URL, but only file names can be offered for it. Screen numbers in the
// help follow the stacking order: with screens at zIndex 3 and 8, N=1 means the one at 8.
constexpr Option kRenderOptions[] = {
    {"--catalogue", "", "FILE|URL", "the catalogue file, or the catalogue service's base URL",
     Completion::File},
    {"--mockup", "", "ID", "the mockup to render", Completion::MockupId},
    {"--composition", "", "FILE", "a saved composition (its pictures beside it)", Completion::File},
    {"--screen", "", "N=PICTURE", "put PICTURE into screen N (from 1, highest zIndex first)",
     Completion::File},
    {"--max-size", "", "N", "longest side of the frame in pixels"},
    {"--export", "", "", "render the frame at its own size (at most 4000 pixels)"},
    {"--output", "-o", "OUT", "the picture to write: .png (16 bits, transparency) or .jpg",
     Completion::File},
    {"--json", "", "", "print what was written (file, size, bytes, seconds) as JSON"},
};

// These are offered for the first argument through Completion::Word in the "frame" entry.
constexpr std::string_view kFrameWords[] = {"import", "export"};

// Both words of the command share this one list, so the help of each option says in brackets which
// of them it belongs to.
constexpr Option kFrameOptions[] = {
    {"--title", "", "T", "the mockup's title (import; default: from the picture's name)"},
    {"--category", "", "C",
     "smartphone, ipad, mac, watch or multiple-devices (import; default: from the screens)"},
    {"--into", "", "DIR", "the local catalogue to add to (import)", Completion::File},
    {"--from", "", "DIR", "the local catalogue to copy (export)", Completion::File},
    {"--json", "", "", "print the screens found and the entry added as JSON (import)"},
};

// parseArguments in the batch command matches these names and aliases by hand. An entry added here
// changes the help and the completions, but the option is refused as unknown until it is handled
// there too.
constexpr Option kBatchOptions[] = {
    {"--output", "-o", "DIR", "where the pictures go (default: store-pictures)", Completion::File},
    {"--jobs", "-j", "N", "pictures rendered at once (default: the number of cores)"},
    {"--shard", "", "K/N", "only the K-th of N equal parts, for CI matrices and job arrays"},
    {"--only", "", "GLOB", "only output paths matching GLOB (e.g. 'ar/*')"},
    {"--dry-run", "", "", "print the selected pictures' paths, one a line, and render nothing"},
    {"--force", "", "", "render every picture, changed or not"},
};

// The order of the entries is the order of the help, and names must be unique because findCommand
// returns the first match. Fields are filled by position, with {} for an empty span, and `run`
// comes last: an entry that ends early would leave it null. The spans refer to the arrays above,
// which last for the whole program.
constexpr Command kCommands[] = {
    {"catalogue",
     "[--json] FILE|URL",
     "list the mockups of a catalogue file or of a catalogue service, one line each",
     "Each line holds the mockup's id, category, number of screens and title, separated by "
     "tabs. With --json, one array of objects with the same fields.",
     kCatalogueOptions,
     Completion::File,
     {},
     runCatalogueCommand},
    {"cache",
     "size|clear",
     "print the image cache's size on disk in bytes, or empty it",
     "The cache holds the pictures downloaded from catalogue services, in "
     "$XDG_CACHE_HOME/corvisto/images.",
     {},
     Completion::Word,
     kCacheWords,
     runCacheCommand},
    {"render",
     "--catalogue FILE|URL --mockup ID [--composition FILE] [--screen N=PICTURE]... "
     "[--max-size N | --export] -o OUT",
     "render a mockup to OUT (.png: 16 bits with transparency, .jpg); N counts screens from 1, "
     "highest zIndex first",
     "Screens without a picture show the bundled placeholders. Relative image URLs in a "
     "catalogue file are read from the file's folder; a catalogue service URL loads the "
     "catalogue and downloads the mockup's images into the image cache first. Nothing is "
     "written when the render fails.",
     kRenderOptions,
     Completion::None,
     {},
     runRenderCommand},
    {"frame",
     "import PICTURE [--title T] [--category C] [--into DIR] [--json] | export TARGET "
     "[--from DIR]",
     "find the screens of a device picture and add it to your own mockups (printing the "
     "corners in pixels and as fractions), or copy your own mockups into a folder the "
     "catalogue server serves",
     "The local catalogue of your own mockups is $XDG_DATA_HOME/corvisto/frames unless --into "
     "or --from names another.",
     kFrameOptions, Completion::Word, kFrameWords, runFrameCommand},
    {"batch",
     "PLAN.json [-o DIR] [--jobs N] [--shard K/N] [--only GLOB] [--dry-run] [--force]",
     "render a plan's store pictures: screenshots x languages x devices x sizes, only what "
     "changed since the last run (DIR/manifest.json)",
     "Every picture of the plan goes into DIR/<language>/<device>/<output>/. Pictures whose "
     "inputs are unchanged since the last run are skipped.",
     kBatchOptions,
     Completion::File,
     {},
     runBatchCommand},
};

}  // namespace

// Returns a view of the static table, not a copy, so it stays valid for the life of the program.
std::span<const Command> commands() {
    return kCommands;
}

// The comparison is exact and case-sensitive: "batch" finds its entry, while "Batch" and an empty
// name give null. The pointer refers into the static table, so the caller must not free it.
const Command* findCommand(std::string_view name) {
    const auto* found = std::find_if(std::begin(kCommands), std::end(kCommands),
                                     [&](const Command& each) { return each.name == name; });
    // The end pointer must not be dereferenced, so it is turned into null for callers to test.
    return found == std::end(kCommands) ? nullptr : found;
}

}  // namespace corvisto::cli
