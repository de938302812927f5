// The HTTP side of the catalogue service: the catalogue answer and the image files.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "common/Result.h"
#include "server/ImageRoot.h"

namespace corvisto {

class HttpServer;

/// Limits that keep one client from holding or exhausting the server.
struct ServerLimits {
    /// Largest request body; larger ones are answered 413 without being read.
    std::size_t maxBodyBytes = 64 * 1024;
    /// Connections handled at once; more wait in the queue.
    std::size_t workerThreads = 32;
    /// How long a silent client may hold a connection, in seconds.
    int readTimeoutSeconds = 5;
    int keepAliveTimeoutSeconds = 2;
    std::size_t keepAliveMaxRequests = 100;
};

/// Receives one line per answered request, on the server's worker threads, possibly several at
/// once.
using RequestLogSink = std::function<void(const std::string& line)>;

/// The usual sink: standard error, whole lines that never interleave.
void logToStandardError(const std::string& line);

/// Answers POST "/api/mockups" with a fixed catalogue body and GET/HEAD of image files below
/// an ImageRoot, logging one line per request.
///
/// Threads: bind() and run() belong to one thread; stop() may be called from any thread,
/// and requests are handled on the server's own worker threads.
class CatalogueServer {
public:
    explicit CatalogueServer(ImageRoot images, ServerLimits limits = {},
                             RequestLogSink log = logToStandardError);
    ~CatalogueServer();
    CatalogueServer(const CatalogueServer&) = delete;
    CatalogueServer& operator=(const CatalogueServer&) = delete;

    /// Listens on `host`:`port` (0 picks a free port) and returns the port. Connections are
    /// queued from here on and answered once run() is called.
    [[nodiscard]] Result<int> bind(const std::string& host, int port);
    /// Serves until stop(), answering every valid POST with `catalogueJson` as it is (which
    /// may name the port that bind() picked); false when serving could not start.
    bool run(std::string catalogueJson);
    /// Ends run() after the requests in progress; harmless when not running.
    void stop();
    /// True while run() is accepting connections.
    bool isRunning() const;

private:
    void installRoutes();

    // Set by run() before the worker threads start, read-only afterwards.
    std::string m_catalogueJson;
    ImageRoot m_images;
    ServerLimits m_limits;
    std::unique_ptr<HttpServer> m_http;
};

/// The URL at which a server bound to `host`:`port` is reached ("http://[::1]:8080" for IPv6).
std::string listeningUrl(const std::string& host, int port);

}  // namespace corvisto
