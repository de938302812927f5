// An HTTP server on a free loopback port, run inside the test process on threads of its own.
#pragma once

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>

namespace corvisto::testing {

/// Register handlers through routes(), then start(). The destructor stops the server and
/// waits for its threads; handlers that stall should use stallUntilStopped() so it returns.
class LoopbackServer {
public:
    LoopbackServer();
    ~LoopbackServer();
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    /// The server, for registering handlers before start().
    httplib::Server& routes() { return m_server; }
    /// Listens on 127.0.0.1 at a free port; connections are accepted when this returns.
    void start();
    void stop();

    int port() const { return m_port; }
    /// "http://127.0.0.1:<port>".
    std::string url() const;

    /// How many requests for `path` have arrived so far.
    std::size_t requestCount(const std::string& path) const;
    /// For handlers that play a stalled server: waits until the server stops or `limit` passes.
    void stallUntilStopped(std::chrono::milliseconds limit);

private:
    httplib::Server m_server;
    std::thread m_thread;
    int m_port = -1;
    mutable std::mutex m_mutex;
    std::condition_variable m_stopping;
    bool m_stopped = false;                       // guarded by m_mutex
    std::map<std::string, std::size_t> m_counts;  // guarded by m_mutex
};

/// A loopback port that nobody listens on (connections to it are refused).
int unusedLoopbackPort();

}  // namespace corvisto::testing
