// The limits that the catalogue service holds every client to.
#pragma once

#include <chrono>
#include <cstddef>

namespace corvisto {

/// Limits that keep clients from holding or exhausting the server. Every limit holds for
/// every client, however slowly it sends or reads.
struct ServerLimits {
    /// Largest request body, chunked or not; larger ones are answered 413 unread.
    std::size_t maxBodyBytes = std::size_t{64} * 1024;
    /// Largest request head (request line and header fields); larger ones are answered 431.
    std::size_t maxHeadBytes = std::size_t{8} * 1024;
    /// How long one request may take to arrive, head and body, from its first byte on.
    std::chrono::milliseconds requestTimeout = std::chrono::seconds(10);
    /// How long a connection may stay silent before a request.
    std::chrono::milliseconds idleTimeout = std::chrono::seconds(5);
    /// How long an answer may make no progress while it is being sent.
    std::chrono::milliseconds sendTimeout = std::chrono::seconds(10);
    /// Open connections at once; further ones are closed as they are accepted.
    std::size_t maxConnections = 10000;
    /// Open connections at once from one client address. Behind a reverse proxy every
    /// connection comes from the proxy's address, so this must allow for its connections.
    std::size_t maxConnectionsPerClient = 1024;
    /// Threads that run the connections; none ever waits for a client.
    unsigned threads = 2;
};

}  // namespace corvisto
