// Entry of the `corvisto` command: the global options, `help`, `--version`, the completion
// helper the shell scripts call, and the dispatch to the sub-command named by the first argument.
#include <iostream>
#include <span>
#include <string>
#include <vector>

#include "cli/Command.h"
#include "cli/Completion.h"
#include "cli/Help.h"

namespace corvisto::cli {
namespace {

bool isHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h";
}

/// Sets the global option `argument` names in `context`; false when it names none.
bool takeGlobalOption(std::string_view argument, CommandContext& context) {
    if (argument == "--quiet" || argument == "-q") {
        context.quiet = true;
    } else if (argument == "--json") {
        context.json = true;
    } else {
        return false;
    }
    return true;
}

/// The command's arguments without the global options, which may stand anywhere an option
/// may, but never as the value of one of the command's options.
std::vector<std::string> withoutGlobalOptions(const Command& command,
                                              std::span<const std::string> arguments,
                                              CommandContext& context) {
    std::vector<std::string> kept;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const Option* option = findOption(command, arguments[i]);
        if (option && !option->value.empty() && i + 1 < arguments.size()) {
            kept.push_back(arguments[i]);
            kept.push_back(arguments[++i]);
        } else if (!takeGlobalOption(arguments[i], context)) {
            kept.push_back(arguments[i]);
        }
    }
    return kept;
}

int help(std::span<const std::string> topics) {
    if (topics.empty()) {
        printOverview(std::cout);
        return kExitSuccess;
    }
    const Command* command = findCommand(topics[0]);
    if (!command) {
        std::cerr << "error: unknown command \"" << printable(topics[0])
                  << "\" (corvisto help lists the commands)\n";
        return kExitUsage;
    }
    printCommandHelp(std::cout, *command);
    return kExitSuccess;
}

int dispatch(const std::vector<std::string>& arguments) {
    CommandContext context{{}, std::cout, std::cerr};
    std::size_t next = 0;
    for (; next < arguments.size(); ++next) {
        const std::string& argument = arguments[next];
        if (isHelp(argument)) {
            printOverview(std::cout);
            return kExitSuccess;
        }
        if (argument == "--version") {
            std::cout << versionText() << '\n';
            return kExitSuccess;
        }
        if (!takeGlobalOption(argument, context)) {
            break;
        }
    }
    if (next == arguments.size()) {
        printOverview(std::cerr);
        return kExitUsage;
    }
    const std::string& name = arguments[next];
    const std::span<const std::string> rest(arguments.begin() + static_cast<long>(next) + 1,
                                            arguments.end());
    if (name == "help") {
        return help(rest);
    }
    if (name == kCompleteCommand) {
        for (const std::string& candidate : completions(rest)) {
            std::cout << candidate << '\n';
        }
        return kExitSuccess;
    }
    const Command* command = findCommand(name);
    if (!command) {
        std::cerr << "error: unknown command \"" << printable(name)
                  << "\" (corvisto --help lists the commands)\n";
        return kExitUsage;
    }
    if (!rest.empty() && isHelp(rest[0])) {
        printCommandHelp(std::cout, *command);
        return kExitSuccess;
    }
    context.arguments = withoutGlobalOptions(*command, rest, context);
    return command->run(context);
}

}  // namespace
}  // namespace corvisto::cli

int main(int argc, char** argv) {
    return corvisto::cli::dispatch(std::vector<std::string>(argv + 1, argv + argc));
}
