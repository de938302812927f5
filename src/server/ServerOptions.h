// The catalogue server's command line: what to serve and where to listen.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "server/ServerLimits.h"

namespace corvisto {

/// Error codes of kServerDomain, which are also the process's exit codes.
inline constexpr int kServerStartError = 1;
inline constexpr int kServerUsageError = 2;

/// What `corvisto-catalogue-server` was asked to do.
struct ServerOptions {
    std::filesystem::path root;
    std::string host = "127.0.0.1";
    int port = 8080;
    /// Base against which relative file URLs of the catalogue are resolved; none means the
    /// listening URL.
    std::optional<std::string> publicUrl;
    /// --request-timeout (seconds) and --max-client-connections; the rest stay as they are.
    ServerLimits limits;
};

/// The usage text printed with a usage error.
std::string_view serverUsage();

/// Reads the arguments after the program name. Unknown options, missing values, a port
/// outside 0...65535, a request time-out outside 1...3600 seconds, a client connection cap
/// outside 1...100000 and a public URL that is not an absolute http(s) URL are usage errors
/// ({kServerDomain, kServerUsageError, what is wrong}).
[[nodiscard]] Result<ServerOptions> parseServerOptions(std::span<const std::string_view> args);

}  // namespace corvisto
