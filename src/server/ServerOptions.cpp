// Command-line parsing for the catalogue server; every mistake is a usage error.
#include "server/ServerOptions.h"

#include <charconv>

#include "server/UrlReference.h"

namespace corvisto {
namespace {

tl::unexpected<Error> usageError(std::string message) {
    return fail(kServerDomain, kServerUsageError, std::move(message));
}

}  // namespace

std::string_view serverUsage() {
    return "usage: corvisto-catalogue-server --root DIR [--host 127.0.0.1] [--port 8080] "
           "[--public-url URL]";
}

Result<ServerOptions> parseServerOptions(std::span<const std::string_view> args) {
    ServerOptions options;
    bool hasRoot = false;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const auto name = args[i];
        if (i + 1 >= args.size()) {
            return usageError("missing value for " + std::string(name));
        }
        const auto value = args[i + 1];
        if (name == "--root") {
            options.root = std::filesystem::path(value);
            hasRoot = !value.empty();
        } else if (name == "--host") {
            options.host = std::string(value);
        } else if (name == "--port") {
            int port = -1;
            const auto [end, error] =
                std::from_chars(value.data(), value.data() + value.size(), port);
            if (error != std::errc() || end != value.data() + value.size() || port < 0 ||
                port > 65535) {
                return usageError("invalid port: " + std::string(value));
            }
            options.port = port;
        } else if (name == "--public-url") {
            if (!isAbsoluteHttpUrl(value)) {
                return usageError("public URL must be an absolute http or https URL: " +
                                  std::string(value));
            }
            options.publicUrl = std::string(value);
        } else {
            return usageError("unknown option: " + std::string(name));
        }
    }
    if (!hasRoot) {
        return usageError("--root is required");
    }
    if (options.host.empty()) {
        return usageError("--host must not be empty");
    }
    return options;
}

}  // namespace corvisto
