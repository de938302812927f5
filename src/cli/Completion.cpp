/*
 * Turns a partly typed command line into candidates for its last word. Leading global flags are
 * skipped, and then the position of the last word decides the source: command names, the values of
 * the option just before it, option names, or the command's plain argument. The chosen list is cut
 * down to the entries that begin with the typed text. Mockup ids come from a catalogue file named
 * on the line or else from a small cache file, which rememberMockupIds writes and a later
 * completion reads back.
 */
#include "cli/Completion.h"

#include <algorithm>
#include <filesystem>
#include <sstream>

#include "catalogue/MockupDecoder.h"
#include "common/ReadFile.h"
#include "platform/AtomicFile.h"
#include "platform/UserFolders.h"

namespace corvisto::cli {
namespace {

constexpr std::string_view kGlobalOptionNames[] = {"--quiet", "--json", "--help", "--version"};

std::filesystem::path rememberedIdsFile() {
    return userCacheFolder() / "mockup-ids";
}

// The view borrows the bytes, so it must not outlive the vector it was made from.
std::string_view textOf(const ByteVector& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::vector<std::string> rememberedMockupIds() {
    std::vector<std::string> ids;
    const auto bytes = readFileContents(rememberedIdsFile());
    // A file that cannot be read leaves the list empty: completion then offers no ids and reports
    // no error.
    if (bytes) {
        std::istringstream lines{std::string(textOf(*bytes))};
        for (std::string id; std::getline(lines, id);) {
            ids.push_back(id);
        }
    }
    return ids;
}

/// The ids of the catalogue file named after --catalogue among `words`, else the remembered ones.
std::vector<std::string> mockupIds(std::span<const std::string> words) {
    const auto catalogue = std::find(words.begin(), words.end(), "--catalogue");
    std::error_code error;
    // The end checks must come first, since the last test reads the word after --catalogue. The
    // error_code overload keeps a bad path from throwing, and whatever is not a regular file falls
    // back to the remembered ids.
    if (catalogue == words.end() || catalogue + 1 == words.end() ||
        !std::filesystem::is_regular_file(*(catalogue + 1), error)) {
        return rememberedMockupIds();
    }
    const auto bytes = readFileContents(*(catalogue + 1));
    if (!bytes) {
        return rememberedMockupIds();
    }
    const auto response = decodeMockupsResponse(textOf(*bytes));
    if (!response) {
        return rememberedMockupIds();
    }
    std::vector<std::string> ids;
    for (const Mockup& mockup : response->mockups) {
        ids.push_back(mockup.id);
    }
    return ids;
}

std::vector<std::string> offered(const Command& command, Completion completion,
                                 std::span<const std::string> words) {
    switch (completion) {
        case Completion::MockupId:
            return mockupIds(words);
        case Completion::Word:
            return {command.words.begin(), command.words.end()};
        case Completion::File:
        case Completion::None:
            break;
    }
    return {};
}

// An empty `typed` keeps every candidate, as each string starts with the empty one.
std::vector<std::string> startingWith(std::vector<std::string> candidates, std::string_view typed) {
    std::erase_if(candidates, [&](const std::string& each) { return !each.starts_with(typed); });
    return candidates;
}

bool isGlobalFlag(std::string_view word) {
    return word == "--quiet" || word == "-q" || word == "--json";
}

}  // namespace

const Option* findOption(const Command& command, std::string_view argument) {
    const auto found =
        std::find_if(command.options.begin(), command.options.end(), [&](const Option& each) {
            // Without the empty test, an empty word on the line would match the first option that
            // has no alias.
            return each.name == argument || (!each.alias.empty() && each.alias == argument);
        });
    return found == command.options.end() ? nullptr : &*found;
}

std::vector<std::string> completions(std::span<const std::string> words) {
    if (words.empty()) {
        return {};
    }
    const std::string& typed = words.back();
    // The search stops before the last word, so a global flag still being typed counts as
    // unfinished. For {"--json", "ren"} it ends at "ren", and command names are offered.
    const auto first = std::find_if_not(words.begin(), words.end() - 1, isGlobalFlag);
    if (first == words.end() - 1) {
        // The command's name is being typed.
        std::vector<std::string> names{"help"};
        if (typed.starts_with('-')) {
            names.assign(std::begin(kGlobalOptionNames), std::end(kGlobalOptionNames));
        } else {
            for (const Command& command : commands()) {
                names.emplace_back(command.name);
            }
        }
        return startingWith(std::move(names), typed);
    }
    if (*first == "help") {
        std::vector<std::string> names;
        for (const Command& command : commands()) {
            names.emplace_back(command.name);
        }
        // Exactly two words from "help" on means its one argument is being typed, as in {"help",
        // "re"}; further words get nothing.
        return words.end() - first == 2 ? startingWith(std::move(names), typed)
                                        : std::vector<std::string>{};
    }
    const Command* command = findCommand(*first);
    if (!command) {
        return {};
    }
    // Never empty: `first` lies before the last word here, so the word being typed is always
    // included.
    const std::span<const std::string> typedSoFar(first + 1, words.end());
    // For {"render", "--mockup", "ip"} this holds {"--mockup", "ip"}, and index 0 is the option
    // whose value is being typed. An option that takes no value falls through to the cases below.
    if (typedSoFar.size() >= 2) {
        if (const Option* option = findOption(*command, typedSoFar[typedSoFar.size() - 2]);
            option && !option->value.empty()) {
            // All the words are passed on, not just the last ones, so that mockupIds finds
            // --catalogue wherever it stands.
            return startingWith(offered(*command, option->completion, words), typed);
        }
    }
    if (typed.starts_with('-')) {
        std::vector<std::string> names{"--quiet", "--help"};
        for (const Option& option : command->options) {
            names.emplace_back(option.name);
        }
        // std::unique drops only neighbouring duplicates, so the sort must come first; a command
        // may list --quiet or --help itself.
        std::sort(names.begin(), names.end());
        names.erase(std::unique(names.begin(), names.end()), names.end());
        return startingWith(std::move(names), typed);
    }
    return startingWith(offered(*command, command->argumentCompletion, words), typed);
}

void rememberMockupIds(const std::vector<Mockup>& mockups) {
    std::string text;
    for (const Mockup& mockup : mockups) {
        // Ids are one line each; one with a line break could not be completed anyway.
        if (mockup.id.find_first_of("\n\r") == std::string::npos) {
            text += mockup.id + '\n';
        }
    }
    // A failure to make the folder is ignored here, as is the result of the write after it.
    std::error_code error;
    std::filesystem::create_directories(rememberedIdsFile().parent_path(), error);
    (void)writeFileAtomically(rememberedIdsFile(), text, SyncToDisk::No);
}

}  // namespace corvisto::cli
