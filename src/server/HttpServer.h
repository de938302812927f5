// The service's HTTP/1.1 transport: connections, limits and time-outs, free of routes.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "common/Result.h"
#include "server/HttpMessage.h"
#include "server/ServerLimits.h"

namespace corvisto {

/// Answers one whole request. Called on the server's threads, possibly several at once.
using HttpHandler = std::function<HttpResponse(const HttpRequest&)>;

/// An event-driven HTTP/1.1 server: no thread is ever held by a client, so a slow or silent
/// client costs one socket and a few kilobytes until its time-out, and the accept loop keeps
/// running whatever the connections do. Logs one line per answered request.
///
/// Threads: bind() and run() belong to one thread; stop() may be called from any thread.
class HttpServer {
public:
    HttpServer(ServerLimits limits, RequestLogSink log);
    ~HttpServer();
    HttpServer(const HttpServer&) = delete;
    HttpServer& operator=(const HttpServer&) = delete;

    /// Listens on `host`:`port` (0 picks a free port) and returns the port. Connections are
    /// queued by the system from here on and accepted once run() is called.
    [[nodiscard]] Result<int> bind(const std::string& host, int port);
    /// Serves with `handler` until stop().
    void run(HttpHandler handler);
    /// Stops accepting at once, gives answers in progress a moment to finish, then drops every
    /// connection and ends run(). Harmless when not running.
    void stop();
    /// True while run() is serving.
    bool isRunning() const;

private:
    class Engine;
    std::unique_ptr<Engine> m_engine;
};

/// The URL at which a server bound to `host`:`port` is reached ("http://[::1]:8080" for IPv6).
std::string listeningUrl(const std::string& host, int port);

}  // namespace corvisto
