// The HTTP transport of the product, built on libcurl.
#pragma once

#include <memory>

#include "platform/HttpTransport.h"

namespace corvisto {

/// libcurl behind HttpTransport: one easy handle per request, connections, DNS answers and
/// TLS sessions shared through one share handle, so concurrent requests are safe and cheap.
/// Sends the user agent "Corvisto/<version> (Linux)". Redirects stay on http and https.
class CurlTransport final : public HttpTransport {
public:
    CurlTransport();
    ~CurlTransport() override;
    CurlTransport(const CurlTransport&) = delete;
    CurlTransport& operator=(const CurlTransport&) = delete;

    [[nodiscard]] Result<HttpResponse> send(const HttpRequest& request) override;

private:
    struct Shared;
    std::unique_ptr<Shared> m_shared;
};

}  // namespace corvisto
