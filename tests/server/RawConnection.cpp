/*
 * Implements a test client on a blocking IPv4 socket, with helpers that build a request and pick
 * an answer apart. Reading goes through readSome, which keeps bytes, end of stream and time-out
 * apart. receiveAnswer keeps bytes beyond the answer it returns in m_pending, where the next
 * receive call finds them. Each receiving method turns its timeout into one fixed deadline, so a
 * slow trickle of bytes cannot prolong the wait.
 */
#include "server/RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdlib>
#include <utility>

namespace corvisto::testing {
namespace {

using Clock = std::chrono::steady_clock;

sockaddr_in loopbackAddress(const char* address, int port) {
    sockaddr_in result{};
    result.sin_family = AF_INET;
    result.sin_port = htons(static_cast<std::uint16_t>(port));
    ::inet_pton(AF_INET, address, &result.sin_addr);
    return result;
}

// The length of the first whole answer in `bytes`, when it has fully arrived.
std::optional<std::size_t> wholeAnswerLength(std::string_view bytes) {
    const auto headEnd = bytes.find("\r\n\r\n");
    if (headEnd == std::string_view::npos) {
        return std::nullopt;
    }
    // Keeps the CRLF that ends the last header line and leaves out the body, whose text might look
    // like a header.
    const auto head = bytes.substr(0, headEnd + 2);
    const auto length = headerOf(head, "Content-Length");
    const auto status = statusOf(head);
    // 204 and 304 have no body even when a Content-Length is given. Without that header the answer
    // is taken to end with its head.
    const bool bodiless = status == 304 || status == 204 || length.empty();
    // With headEnd at 60 and a Content-Length of 5, the answer is 60 + 4 + 5 = 69 bytes long;
    // bytes after that belong to the next one.
    const std::size_t total =
        headEnd + 4 + (bodiless ? 0 : std::strtoull(length.c_str(), nullptr, 10));
    return bytes.size() >= total ? std::optional(total) : std::nullopt;
}

}  // namespace

RawConnection::RawConnection(int port, const char* source) {
    m_socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // A server that stops reading without closing must fail a send, not hang the test.
    const timeval sendTimeout{10, 0};
    ::setsockopt(m_socket, SOL_SOCKET, SO_SNDTIMEO, &sendTimeout, sizeof(sendTimeout));
    // Binding before connecting sets the client address the server sees. Port 0 lets the kernel
    // pick a free source port.
    const auto from = loopbackAddress(source, 0);
    const auto to = loopbackAddress("127.0.0.1", port);
    if (::bind(m_socket, reinterpret_cast<const sockaddr*>(&from), sizeof(from)) != 0 ||
        ::connect(m_socket, reinterpret_cast<const sockaddr*>(&to), sizeof(to)) != 0) {
        ::close(m_socket);
        // A failed connection is not thrown but shown by isConnected(), and the destructor then
        // has nothing to close.
        m_socket = -1;
    }
}

RawConnection::~RawConnection() {
    if (m_socket >= 0) {
        ::close(m_socket);
    }
}

// The -1 left in `other` keeps its destructor from closing the socket that now belongs here.
RawConnection::RawConnection(RawConnection&& other) noexcept
    : m_socket(std::exchange(other.m_socket, -1)), m_pending(std::move(other.m_pending)) {}

bool RawConnection::send(std::string_view bytes) {
    while (!bytes.empty()) {
        // One call may take only part of the bytes, hence the loop. MSG_NOSIGNAL makes a write to
        // a closed connection return an error instead of raising SIGPIPE, which would end the test
        // process.
        const auto sent = ::send(m_socket, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        if (sent <= 0) {
            return false;
        }
        bytes.remove_prefix(static_cast<std::size_t>(sent));
    }
    return true;
}

std::optional<std::string> RawConnection::readSome(Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    pollfd waiting{m_socket, POLLIN, 0};
    // The remaining time is checked first because poll takes a negative time-out as "wait for
    // ever".
    if (left.count() <= 0 || ::poll(&waiting, 1, static_cast<int>(left.count())) <= 0) {
        return std::nullopt;
    }
    std::array<char, 16 * 1024> buffer;
    const auto got = ::recv(m_socket, buffer.data(), buffer.size(), 0);
    // 0 is an orderly close and a negative result an error such as a reset; both become "", the
    // end of the stream.
    return got > 0 ? std::string(buffer.data(), static_cast<std::size_t>(got)) : std::string();
}

std::string RawConnection::receiveUntilClosed(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    std::string answer = std::exchange(m_pending, {});
    for (auto got = readSome(deadline); got && !got->empty(); got = readSome(deadline)) {
        answer += *got;
    }
    return answer;
}

std::optional<std::string> RawConnection::receiveAnswer(std::chrono::milliseconds timeout) {
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        // Looks at the kept bytes before reading, as one read may have brought two answers. After
        // a time-out a partial answer stays in m_pending for the next call.
        if (const auto length = wholeAnswerLength(m_pending)) {
            auto answer = m_pending.substr(0, *length);
            m_pending.erase(0, *length);
            return answer;
        }
        const auto got = readSome(deadline);
        if (!got || got->empty()) {
            return std::nullopt;
        }
        m_pending += *got;
    }
}

bool RawConnection::closedByServer(std::chrono::milliseconds timeout) {
    const auto got = readSome(Clock::now() + timeout);
    return got && got->empty();
}

std::string getRequest(std::string_view path) {
    return "GET " + std::string(path) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
}

int statusOf(std::string_view answer) {
    // "HTTP/1.1 " is 9 characters long, so the code is at positions 9 to 11.
    return answer.starts_with("HTTP/1.1 ") ? std::atoi(std::string(answer.substr(9, 3)).c_str())
                                           : -1;
}

std::string headerOf(std::string_view answer, std::string_view name) {
    // The leading CRLF ties the name to the start of a line, so "Length" does not match inside
    // "Content-Length: 5".
    const auto key = "\r\n" + std::string(name) + ": ";
    const auto start = answer.find(key);
    if (start == std::string_view::npos) {
        return {};
    }
    const auto valueStart = start + key.size();
    return std::string(answer.substr(valueStart, answer.find("\r\n", valueStart) - valueStart));
}

}  // namespace corvisto::testing
