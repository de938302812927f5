// `corvisto catalogue FILE|URL`: decodes a catalogue file, or loads the catalogue from the
// service at URL, and lists its mockups, one line each: id, category, number of screens and
// title, separated by tabs; with --json, one array of objects with those fields.
#include <nlohmann/json.hpp>
#include <string>

#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"
#include "cli/CatalogueAccess.h"
#include "cli/Command.h"
#include "cli/Completion.h"
#include "common/ReadFile.h"
#include "render/CatalogueLoading.h"

namespace corvisto::cli {
namespace {

int printMockups(const CommandContext& context, const std::vector<Mockup>& mockups) {
    rememberMockupIds(mockups);
    if (context.json) {
        auto list = nlohmann::json::array();
        for (const Mockup& mockup : mockups) {
            list.push_back({{"id", mockup.id},
                            {"category", mockup.category},
                            {"screens", numberOfScreens(mockup)},
                            {"title", mockup.title}});
        }
        context.out << list.dump(2, ' ', false, nlohmann::json::error_handler_t::replace) << '\n';
        return context.out.flush() ? kExitSuccess : kExitFailure;
    }
    for (const Mockup& mockup : mockups) {
        context.out << printable(mockup.id) << '\t' << printable(mockup.category) << '\t'
                    << numberOfScreens(mockup) << '\t' << printable(mockup.title) << '\n';
    }
    return context.out.flush() ? kExitSuccess : kExitFailure;
}

}  // namespace

int runCatalogueCommand(const CommandContext& context) {
    if (context.arguments.size() != 1) {
        context.err << "usage: corvisto catalogue FILE|URL\n";
        return kExitUsage;
    }
    if (isServiceUrl(context.arguments[0])) {
        CatalogueClientOptions options;
        options.baseUrl = context.arguments[0];
        const auto mockups = CVHelper::loadMockups("all", std::move(options)).get();
        return mockups ? printMockups(context, *mockups) : reportError(context, mockups.error());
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
    return printMockups(context, response->mockups);
}

}  // namespace corvisto::cli
