// The one HTTP seam of the system: requests go through an interface so that callers can be
// driven by a real loopback server in tests and by libcurl in the product.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/Result.h"

namespace corvisto {

/// The kind of a failure that is an HTTP status other than 200.
inline ErrorKind kindOfHttpStatus(long status) {
    return status == 404 || status == 410 ? ErrorKind::NotFound : ErrorKind::Network;
}

/// Limits of one request. Every limit is enforced by the transport.
struct HttpLimits {
    std::chrono::milliseconds connectTimeout{std::chrono::seconds(15)};
    /// Time for the whole exchange; zero means no limit.
    std::chrono::milliseconds totalTimeout{std::chrono::seconds(60)};
    /// A transfer that moves no byte for this long fails; zero means no limit.
    std::chrono::milliseconds stallTimeout{0};
    long maxRedirects = 5;
    std::uint64_t maxBodyBytes = 64ull << 20;
    /// A transfer that moves fewer than `minimumRate` bytes a second over any `rateWindow` fails;
    /// zero for either means no limit. Unlike the stall time-out, a trickle of bytes cannot
    /// keep it alive.
    std::uint64_t minimumRate = 0;
    std::chrono::milliseconds rateWindow{0};
    /// Time for the whole exchange, plus the time the declared body size takes at
    /// `minimumRate`; zero means no limit.
    std::chrono::milliseconds deadline{0};
};

struct HttpRequest {
    enum class Method { Get, Post };

    Method method = Method::Get;
    std::string url;
    /// Extra headers as name and value.
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    HttpLimits limits;
    /// When set and raised, the transfer stops and fails as cancelled.
    std::shared_ptr<const std::atomic<bool>> cancelled;
};

struct HttpResponse {
    long status = 0;
    std::string body;
    /// The final answer's ETag and Last-Modified headers, empty when it had none.
    std::string etag;
    std::string lastModified;
};

/// Sends one request and waits for the complete answer. Any HTTP status is an answer;
/// only a missing answer is an error (domain kTransportDomain). Only http and https URLs are
/// followed, TLS peers are verified. Implementations are safe for concurrent use.
class HttpTransport {
public:
    virtual ~HttpTransport() = default;
    [[nodiscard]] virtual Result<HttpResponse> send(const HttpRequest& request) = 0;
};

/// The libcurl transport shared by the whole process (connections, DNS and TLS sessions are
/// reused between requests).
std::shared_ptr<HttpTransport> defaultHttpTransport();

}  // namespace corvisto
