// The catalogue client: the whole catalogue from the catalogue service in one request.
#pragma once

#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Mockup.h"
#include "common/Result.h"
#include "platform/HttpTransport.h"

namespace corvisto {

/// How the catalogue client reaches the service. Left empty, each field takes the product's
/// value: the base URL setting, the shared libcurl transport, the catalogue size setting.
struct CatalogueClientOptions {
    std::string baseUrl;
    std::shared_ptr<HttpTransport> transport;
    std::chrono::milliseconds timeout = std::chrono::seconds(60);
    std::uint64_t maxBodyBytes = 0;

    /// The product's values, spelled out.
    static CatalogueClientOptions defaults();
};

namespace CVHelper {

/// Fetches the catalogue on the calling thread: POST of {"category", "appVersion",
/// "platform": "linux", "deviceModel", "OSVersion"} to the base URL plus "/api/mockups".
///
/// - No answer: the transport's error, unchanged, and no usage signal.
/// - A status other than 200: {kCorvistoDomain, 500, body as text (invalid UTF-8 replaced)}
///   and the signal "load_mockups_error" with "statusCode" and "error".
/// - An undecodable 200 answer: the decoder's {kCorvistoDomain, 45, description}, written to
///   standard error, and the signal "parse_mockups_error" with "error".
/// Nothing is cached; every call goes to the network.
[[nodiscard]] Result<std::vector<Mockup>> fetchMockups(const std::string& category,
                                                       const CatalogueClientOptions& options);

/// fetchMockups on a thread of its own; the result is handed back through the future (whose
/// destructor waits for the call, so keep it until it is ready). Every caller passes "all".
[[nodiscard]] std::future<Result<std::vector<Mockup>>> loadMockups(
    std::string category, CatalogueClientOptions options = {});

}  // namespace CVHelper

}  // namespace corvisto
