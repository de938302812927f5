// The sub-commands of `corvisto`: each lives in a file of its own and has one entry in the
// command table (CommandTable.cpp). The table is the one source of the help texts, the man page
// (made from --help) and the shell completions, so a new entry gets all three.
#pragma once

#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "common/Result.h"

namespace corvisto::cli {

/// What a command runs with: its arguments (after the name, without the global options) and
/// its two streams, and the global options.
struct CommandContext {
    std::vector<std::string> arguments;
    std::ostream& out;
    std::ostream& err;
    /// --quiet: nothing on standard output but what was asked for, no progress, no warnings.
    bool quiet = false;
    /// --json: the result as one JSON document on standard output.
    bool json = false;
};

/// What the shell offers for an option's value or an argument.
enum class Completion {
    None,
    /// File names (the shell's own completion).
    File,
    /// Mockup ids of the catalogue named by --catalogue, else of the last catalogue loaded.
    MockupId,
    /// The words listed in `Command::words`.
    Word,
};

/// One option of a command, as the help lists it.
struct Option {
    /// "--mockup"; with `alias`, a short form such as "-o".
    std::string_view name;
    std::string_view alias;
    /// The value's name in the help ("ID"); empty for a flag.
    std::string_view value;
    std::string_view help;
    Completion completion = Completion::None;
};

/// One entry of the command table.
struct Command {
    std::string_view name;
    /// The arguments after the name, as shown in the help, such as "FILE".
    std::string_view arguments;
    std::string_view summary;
    /// Paragraphs after the summary in `corvisto help NAME` and the man page.
    std::string_view description;
    std::span<const Option> options;
    /// What the shell offers for arguments that are not options.
    Completion argumentCompletion = Completion::None;
    std::span<const std::string_view> words;
    /// Runs the command and returns the process's exit status.
    int (*run)(const CommandContext& context) = nullptr;
};

/// Exit statuses shared by the commands (listed in the help and the README).
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

/// A command's own failure, in the command-line domain; the code is the exit status.
inline tl::unexpected<Error> commandFailure(ErrorKind kind, std::string message) {
    return fail(kind, kCommandLineDomain, kExitFailure, std::move(message));
}
/// Arguments a command cannot take: the exit status says so and the usage is shown.
inline tl::unexpected<Error> usageFailure(std::string message) {
    return fail(ErrorKind::InvalidInput, kCommandLineDomain, kExitUsage, std::move(message));
}

/// Every command, in the order the help lists them.
std::span<const Command> commands();
/// The command called `name`, or null.
const Command* findCommand(std::string_view name);

/// Writes "error: DOMAIN CODE: MESSAGE" to the error stream and returns kExitFailure.
int reportError(const CommandContext& context, const Error& error);

/// A text from outside (a catalogue, a file) made safe for one field of a line on a terminal:
/// control characters (C0, DEL and C1), tabs, line breaks and bidirectional overrides and
/// isolates become spaces; bytes that are not UTF-8 become U+FFFD.
std::string printable(std::string_view text);

// The commands, one file each.
int runCatalogueCommand(const CommandContext& context);
int runCacheCommand(const CommandContext& context);
int runRenderCommand(const CommandContext& context);
int runFrameCommand(const CommandContext& context);
int runBatchCommand(const CommandContext& context);

}  // namespace corvisto::cli
