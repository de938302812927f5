// The catalogue service's routes: the catalogue answer and the image files.
#pragma once

#include <string>

#include "common/Result.h"
#include "server/HttpServer.h"
#include "server/ImageRoot.h"

namespace corvisto {

/// The usual log sink: standard error, whole lines that never interleave.
void logToStandardError(const std::string& line);

/// Answers POST "/api/mockups" with a fixed catalogue body and GET/HEAD of image files below
/// an ImageRoot (with validators, conditional requests and single byte ranges), logging one
/// line per request. Holds no state between requests, so any number can serve side by side.
///
/// Threads: bind() and run() belong to one thread; stop() may be called from any thread,
/// and requests are answered on the server's own threads.
class CatalogueServer {
public:
    explicit CatalogueServer(ImageRoot images, ServerLimits limits = {},
                             RequestLogSink log = logToStandardError);

    /// Listens on `host`:`port` (0 picks a free port) and returns the port.
    [[nodiscard]] Result<int> bind(const std::string& host, int port) {
        return m_http.bind(host, port);
    }
    /// Serves until stop(), answering every valid POST with `catalogueJson` as it is (which
    /// may name the port that bind() picked).
    void run(std::string catalogueJson);
    /// Ends run() promptly, whatever the clients do; harmless when not running.
    void stop() { m_http.stop(); }
    /// True while run() is serving.
    bool isRunning() const { return m_http.isRunning(); }

private:
    HttpResponse answer(const HttpRequest& request) const;

    // Set by run() before serving starts, read-only afterwards.
    std::string m_catalogueJson;
    ImageRoot m_images;
    HttpServer m_http;
};

}  // namespace corvisto
