// A plain TCP client on loopback for tests that must misbehave as real clients do: send a
// request byte by byte, stream an endless body, come from another loopback address.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace corvisto::testing {

/// One connection to 127.0.0.1:`port`, made from `source` (any address of 127.0.0.0/8, so that
/// tests can play several clients). Owns its socket; move-only. One thread may send while
/// another receives; otherwise not thread-safe.
class RawConnection {
public:
    RawConnection(int port, const char* source = "127.0.0.1");
    ~RawConnection();
    RawConnection(RawConnection&& other) noexcept;
    RawConnection& operator=(RawConnection&&) = delete;
    RawConnection(const RawConnection&) = delete;
    RawConnection& operator=(const RawConnection&) = delete;

    bool isConnected() const { return m_socket >= 0; }
    /// Sends everything; false once the server has closed or reset the connection, or has read
    /// nothing for 10 seconds.
    bool send(std::string_view bytes);
    /// Reads until the server closes the connection or `timeout` passes; what arrived.
    std::string receiveUntilClosed(std::chrono::milliseconds timeout);
    /// Reads one whole answer (head and a Content-Length body) of a kept-alive connection;
    /// nothing when the connection ends or `timeout` passes first.
    std::optional<std::string> receiveAnswer(std::chrono::milliseconds timeout);
    /// True when the server has closed or reset the connection within `timeout`, with no
    /// answer bytes in between.
    bool closedByServer(std::chrono::milliseconds timeout);

private:
    // Waits for readable data up to `deadline`, then reads once: the bytes read, "" at the end
    // of the stream, nothing on a time-out.
    std::optional<std::string> readSome(std::chrono::steady_clock::time_point deadline);

    int m_socket = -1;
    std::string m_pending;
};

/// "GET `path` HTTP/1.1" with a Host header, kept alive.
std::string getRequest(std::string_view path);

/// The status code of an answer ("HTTP/1.1 200 OK..." gives 200), -1 when it is none.
int statusOf(std::string_view answer);

/// The value of header `name` in an answer's head (exact case), empty when absent.
std::string headerOf(std::string_view answer, std::string_view name);

}  // namespace corvisto::testing
