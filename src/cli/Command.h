// The sub-commands of `corvisto`: each lives in a file of its own and has one line in the table
// in main.cpp.
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "common/Error.h"

namespace corvisto::cli {

/// What a command runs with: its arguments (after the command's name) and its two streams.
struct CommandContext {
    std::vector<std::string> arguments;
    std::ostream& out;
    std::ostream& err;
};

/// One entry of the command table.
struct Command {
    std::string_view name;
    /// The arguments after the name, as shown in the help, such as "FILE".
    std::string_view arguments;
    std::string_view summary;
    /// Runs the command and returns the process's exit status.
    int (*run)(const CommandContext& context);
};

/// Exit statuses shared by the commands.
inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitUsage = 2;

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
