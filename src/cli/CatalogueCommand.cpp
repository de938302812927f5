// `corvisto catalogue FILE`: decodes a catalogue file and lists its mockups, one line each:
// id, category, number of screens and title, separated by tabs.
#include <string>

#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"
#include "cli/Command.h"
#include "common/ReadFile.h"

namespace corvisto::cli {

int runCatalogueCommand(const CommandContext& context) {
    if (context.arguments.size() != 1) {
        context.err << "usage: corvisto catalogue FILE\n";
        return kExitUsage;
    }
    const auto bytes = readFileContents(context.arguments[0]);
    if (!bytes) {
        context.err << "error: " << printable(bytes.error().message) << '\n';
        return kExitFailure;
    }
    const auto response = decodeMockupsResponse(
        std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
    if (!response) {
        return reportError(context, response.error());
    }
    for (const Mockup& mockup : response->mockups) {
        context.out << printable(mockup.id) << '\t' << printable(mockup.category) << '\t'
                    << numberOfScreens(mockup) << '\t' << printable(mockup.title) << '\n';
    }
    return context.out.flush() ? kExitSuccess : kExitFailure;
}

}  // namespace corvisto::cli
