/*
 * Posts one JSON request to the catalogue service and turns the answer into a list of mockups or
 * an error. fetchMockups does the whole exchange on the calling thread, filling option fields left
 * empty from the settings, and loadMockups runs the same call on another thread. Errors are told
 * apart in order: no answer, a status other than 200, then a body that does not decode.
 */
#include "render/CatalogueLoading.h"

#include <iostream>
#include <nlohmann/json.hpp>

#include "catalogue/MockupDecoder.h"
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"
#include "platform/Telemetry.h"
#include "platform/Utf8.h"

namespace corvisto {
namespace {

constexpr long kBadStatusCode = 500;

std::string mockupsUrl(std::string baseUrl) {
    // Trailing slashes go first, so a base ending in "/" or "//" does not put a doubled slash
    // before "api".
    while (baseUrl.ends_with('/')) {
        baseUrl.pop_back();
    }
    return baseUrl + "/api/mockups";
}

std::string requestBody(const std::string& category) {
    const nlohmann::json body = {
        {"category", category},     {"appVersion", settings::appVersionText()},
        {"platform", "linux"},      {"deviceModel", deviceModel()},
        {"OSVersion", osVersion()},
    };
    // With the default handler dump throws on invalid UTF-8; here a bad category or device name is
    // sent with replacement characters.
    return body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace

CatalogueClientOptions CatalogueClientOptions::defaults() {
    CatalogueClientOptions options;
    options.baseUrl = settings::catalogueBaseUrl();
    options.transport = defaultHttpTransport();
    options.maxBodyBytes = settings::maxCatalogueBytes();
    return options;
}

namespace CVHelper {

Result<std::vector<Mockup>> fetchMockups(const std::string& category,
                                         const CatalogueClientOptions& options) {
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url =
        mockupsUrl(options.baseUrl.empty() ? settings::catalogueBaseUrl() : options.baseUrl);
    request.headers = {{"Content-Type", "application/json"}};
    request.body = requestBody(category);
    request.limits.connectTimeout = options.timeout;
    request.limits.totalTimeout = options.timeout;
    // A limit of 0 stands for "not set" and takes the setting, so it cannot be used to ask for an
    // empty body.
    request.limits.maxBodyBytes =
        options.maxBodyBytes ? options.maxBodyBytes : settings::maxCatalogueBytes();
    const auto transport = options.transport ? options.transport : defaultHttpTransport();
    auto response = transport->send(request);
    if (!response) {
        return tl::unexpected(response.error());
    }
    if (response->status != 200) {
        auto text = toValidUtf8(response->body);
        // The signal copies the text, so it has to be sent before the text is moved into the error
        // below.
        Telemetry::send("load_mockups_error",
                        {{"statusCode", std::to_string(response->status)}, {"error", text}});
        return fail(kindOfHttpStatus(response->status), kCorvistoDomain, kBadStatusCode,
                    std::move(text));
    }
    auto decoded = decodeMockupsResponse(response->body);
    if (!decoded) {
        std::cerr << "cannot decode the catalogue: " << decoded.error().message << '\n';
        Telemetry::send("parse_mockups_error", {{"error", decoded.error().message}});
        return tl::unexpected(decoded.error());
    }
    return std::move(decoded->mockups);
}

std::future<Result<std::vector<Mockup>>> loadMockups(std::string category,
                                                     CatalogueClientOptions options) {
    // The explicit policy starts the request at once; the default one may put it off until the
    // future is asked. The closure owns both arguments, so the caller's may go away.
    return std::async(std::launch::async,
                      [category = std::move(category), options = std::move(options)] {
                          return fetchMockups(category, options);
                      });
}

}  // namespace CVHelper
}  // namespace corvisto
