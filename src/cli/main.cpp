// Entry of the `corvisto` command: finds the sub-command named by the first argument and runs it.
#include <algorithm>
#include <iostream>
#include <span>

#include "cli/Command.h"

namespace corvisto::cli {
namespace {

constexpr Command kCommands[] = {
    {"catalogue", "FILE|URL",
     "list the mockups of a catalogue file or of a catalogue service, one line each",
     runCatalogueCommand},
    {"cache", "size|clear", "print the image cache's size on disk in bytes, or empty it",
     runCacheCommand},
    {"render",
     "--catalogue FILE|URL --mockup ID [--composition FILE] [--screen N=PICTURE]... "
     "[--max-size N | --export] -o OUT",
     "render a mockup to OUT (.png: 16 bits with transparency, .jpg); N counts screens from 1, "
     "highest zIndex first",
     runRenderCommand},
    {"frame",
     "import PICTURE [--title T] [--category C] [--into DIR] [--json] | export TARGET "
     "[--from DIR]",
     "find the screens of a device picture and add it to your own mockups (printing the "
     "corners in pixels and as fractions), or copy your own mockups into a folder the "
     "catalogue server serves",
     runFrameCommand},
    {"batch", "PLAN.json [-o DIR] [--jobs N] [--shard K/N] [--only GLOB] [--dry-run] [--force]",
     "render a plan's store pictures: screenshots x languages x devices x sizes, only what "
     "changed since the last run (DIR/manifest.json)",
     runBatchCommand},
};

void printHelp(std::ostream& stream) {
    stream << "usage: corvisto COMMAND [ARGUMENTS]\n\ncommands:\n";
    for (const Command& command : kCommands) {
        stream << "  " << command.name << ' ' << command.arguments << "\n      " << command.summary
               << '\n';
    }
}

bool isHelp(std::string_view argument) {
    return argument == "--help" || argument == "-h" || argument == "help";
}

int dispatch(std::span<char*> arguments) {
    if (arguments.empty()) {
        printHelp(std::cerr);
        return kExitUsage;
    }
    const std::string_view name = arguments[0];
    if (isHelp(name)) {
        printHelp(std::cout);
        return kExitSuccess;
    }
    const auto* command = std::find_if(std::begin(kCommands), std::end(kCommands),
                                       [&](const Command& each) { return each.name == name; });
    if (command == std::end(kCommands)) {
        std::cerr << "error: unknown command \"" << printable(name)
                  << "\" (corvisto --help lists the commands)\n";
        return kExitUsage;
    }
    CommandContext context{{arguments.begin() + 1, arguments.end()}, std::cout, std::cerr};
    if (!context.arguments.empty() &&
        (context.arguments[0] == "--help" || context.arguments[0] == "-h")) {
        context.out << "usage: corvisto " << command->name << ' ' << command->arguments << "\n  "
                    << command->summary << '\n';
        return kExitSuccess;
    }
    return command->run(context);
}

}  // namespace
}  // namespace corvisto::cli

int main(int argc, char** argv) {
    return corvisto::cli::dispatch(
        std::span<char*>(argv, static_cast<std::size_t>(argc)).subspan(1));
}
