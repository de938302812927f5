// Command-line parsing for the catalogue server; every mistake is a usage error.
#include "server/ServerOptions.h"

#include <charconv>

#include "server/UrlReference.h"

namespace corvisto {
namespace {

// Turns the arguments into ServerOptions by walking them as name and value pairs over the
// defaults, stopping at the first mistake. Numbers share one range-checked parser. The checks for
// a root and a host wait until every pair is read, so options may come in any order and a repeated
// one overrides the earlier value.
tl::unexpected<Error> usageError(std::string message) {
    return fail(ErrorKind::InvalidInput, kServerDomain, kServerUsageError, std::move(message));
}

// A whole decimal number in `low`...`high`.
std::optional<int> boundedNumber(std::string_view text, int low, int high) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it cannot use, so "80x" yields 80 and is refused
    // only because `end` falls short of the text. Empty text, a leading '+' or space, and numbers
    // too large for int are caught by `error`.
    if (error != std::errc() || end != text.data() + text.size() || value < low || value > high) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::string_view serverUsage() {
    // main.cpp prints this through data() with %s, so it must stay a null-terminated literal. The
    // numbers and address shown repeat the defaults of ServerOptions and ServerLimits and must
    // change with them.
    return "usage: corvisto-catalogue-server --root DIR [--host 127.0.0.1] [--port 8080] "
           "[--public-url URL] [--request-timeout 10] [--max-client-connections 1024]";
}

Result<ServerOptions> parseServerOptions(std::span<const std::string_view> args) {
    ServerOptions options;
    bool hasRoot = false;
    for (std::size_t i = 0; i < args.size(); i += 2) {
        const auto name = args[i];
        if (i + 1 >= args.size()) {
            return usageError("missing value for " + std::string(name));
        }
        // The value is taken as it stands, even when it looks like an option: "--host --port" sets
        // the host to "--port".
        const auto value = args[i + 1];
        if (name == "--root") {
            options.root = std::filesystem::path(value);
            // The last --root decides, so an empty one after a good one still ends in the
            // "required" error.
            hasRoot = !value.empty();
        } else if (name == "--host") {
            options.host = std::string(value);
        } else if (name == "--port") {
            const auto port = boundedNumber(value, 0, 65535);
            if (!port) {
                return usageError("invalid port: " + std::string(value));
            }
            options.port = *port;
        } else if (name == "--public-url") {
            if (!isAbsoluteHttpUrl(value)) {
                return usageError("public URL must be an absolute http or https URL: " +
                                  std::string(value));
            }
            options.publicUrl = std::string(value);
        } else if (name == "--request-timeout") {
            const auto seconds = boundedNumber(value, 1, 3600);
            if (!seconds) {
                return usageError("invalid request timeout: " + std::string(value));
            }
            options.limits.requestTimeout = std::chrono::seconds(*seconds);
        } else if (name == "--max-client-connections") {
            const auto connections = boundedNumber(value, 1, 100000);
            if (!connections) {
                return usageError("invalid client connection cap: " + std::string(value));
            }
            options.limits.maxConnectionsPerClient = static_cast<std::size_t>(*connections);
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
