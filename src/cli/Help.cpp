/*
 * Prints the help texts of the command line and builds its version line. Commands and their
 * options are read from the table behind commands(), while the global options and exit statuses
 * are listed in tables here. Both the overview and a single command's help lay out their options
 * through printOptions, which measures the labels first so that the explanations line up in one
 * column.
 */
#include "cli/Help.h"

#include <algorithm>
#include <iomanip>

#include "platform/Settings.h"

namespace corvisto::cli {
namespace {

struct ExitStatus {
    int code;
    std::string_view meaning;
};

constexpr ExitStatus kExitStatuses[] = {
    {kExitSuccess, "success"},
    {kExitFailure,
     "the command failed (unreadable input, failed download or render, "
     "unwritable output); the reason is on standard error"},
    {kExitUsage, "wrong arguments; the usage is on standard error"},
};

// Each row gives the name, alias, value and help text. An empty alias or value means there is
// none, and optionLabel leaves it out.
constexpr Option kGlobalOptions[] = {
    {"--quiet", "-q", "", "print only the result: no progress, no warnings"},
    {"--json", "", "", "print the result as JSON (catalogue, render, frame import)"},
    {"--help", "-h", "", "print this help and exit"},
    {"--version", "", "", "print the version and exit"},
};

std::string optionLabel(const Option& option) {
    // Four spaces take the place of an alias such as "-q, ", so that the long names start in the
    // same column.
    std::string label = option.alias.empty() ? "    " : std::string(option.alias) + ", ";
    label += option.name;
    if (!option.value.empty()) {
        label += ' ';
        label += option.value;
    }
    return label;
}

// Two passes: the first finds the widest label, the second pads each label to that width plus two.
// Among the global options the widest is "    --version" with 13 characters, so the help texts
// start 15 columns after the indent. The width is set again for each label because a stream
// forgets it after one output.
void printOptions(std::ostream& stream, std::span<const Option> options, int indent) {
    std::size_t width = 0;
    for (const Option& option : options) {
        width = std::max(width, optionLabel(option).size());
    }
    for (const Option& option : options) {
        stream << std::string(static_cast<std::size_t>(indent), ' ') << std::left
               << std::setw(static_cast<int>(width) + 2) << optionLabel(option) << option.help
               << '\n';
    }
}

}  // namespace

std::string versionText() {
    return "corvisto " + settings::appVersion() + " (build " + settings::buildNumber() + ")";
}

void printOverview(std::ostream& stream) {
    stream << "Usage: corvisto [--quiet] [--json] COMMAND [ARGUMENTS]\n"
              "  or:  corvisto help [COMMAND]\n"
              "Renders device mockups and reads catalogues from the command line.\n"
              "\nCommands:\n";
    for (const Command& command : commands()) {
        stream << "  " << command.name << ' ' << command.arguments << "\n      " << command.summary
               << '\n';
        // The indent of 6 puts the options under the summary, which is printed after six spaces.
        printOptions(stream, command.options, 6);
    }
    stream << "\nOptions:\n";
    printOptions(stream, kGlobalOptions, 2);
    stream << "\nExit status:\n";
    for (const ExitStatus& status : kExitStatuses) {
        stream << "  " << status.code << "  " << status.meaning << '\n';
    }
    stream << "\nProgress is shown only when standard error is a terminal. \"corvisto help "
              "COMMAND\" explains one command.\n";
}

void printCommandHelp(std::ostream& stream, const Command& command) {
    // The full stop is added here, so a summary in the table should not end with one.
    stream << "Usage: corvisto " << command.name << ' ' << command.arguments << "\n"
           << command.summary << ".\n";
    // Empty sections are left out together with their blank line and heading.
    if (!command.description.empty()) {
        stream << '\n' << command.description << '\n';
    }
    if (!command.options.empty()) {
        stream << "\nOptions:\n";
        printOptions(stream, command.options, 2);
    }
}

}  // namespace corvisto::cli
