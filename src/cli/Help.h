// The help texts of `corvisto`, all made from the command table: the overview (--help, and the
// man page made from it), one command's help, the version line.
#pragma once

#include <ostream>
#include <string>

#include "cli/Command.h"

namespace corvisto::cli {

/// "corvisto 0.1.0 (build 41)".
std::string versionText();
/// Usage, every command with its options, the global options and the exit statuses.
void printOverview(std::ostream& stream);
/// One command's usage, summary, description and options.
void printCommandHelp(std::ostream& stream, const Command& command);

}  // namespace corvisto::cli
