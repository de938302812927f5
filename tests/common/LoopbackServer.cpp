#include "common/LoopbackServer.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace corvisto::testing {

LoopbackServer::LoopbackServer() {
    // One request per connection: an idle kept-alive connection would hold up stop() for the
    // whole keep-alive time-out.
    m_server.set_keep_alive_max_count(1);
    // Counted before the handler runs, so a client that has its answer sees its request counted.
    m_server.set_pre_routing_handler([this](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(m_mutex);
        ++m_counts[request.path];
        return httplib::Server::HandlerResponse::Unhandled;
    });
}

LoopbackServer::~LoopbackServer() {
    stop();
}

void LoopbackServer::start() {
    // Without it small answers wait for the client's delayed acknowledgement (~40 ms each).
    m_server.set_tcp_nodelay(true);
    m_port = m_server.bind_to_any_port("127.0.0.1");
    ASSERT_GT(m_port, 0) << "cannot bind a loopback port";
    m_thread = std::thread([this] { m_server.listen_after_bind(); });
    // stop() only takes effect once the accept loop runs.
    while (!m_server.is_running()) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

void LoopbackServer::stop() {
    {
        std::lock_guard lock(m_mutex);
        m_stopped = true;
    }
    m_stopping.notify_all();
    if (m_thread.joinable()) {
        m_server.stop();
        m_thread.join();
    }
}

std::string LoopbackServer::url() const {
    return "http://127.0.0.1:" + std::to_string(m_port);
}

std::size_t LoopbackServer::requestCount(const std::string& path) const {
    std::lock_guard lock(m_mutex);
    const auto found = m_counts.find(path);
    return found == m_counts.end() ? 0 : found->second;
}

void LoopbackServer::stallUntilStopped(std::chrono::milliseconds limit) {
    std::unique_lock lock(m_mutex);
    m_stopping.wait_for(lock, limit, [this] { return m_stopped; });
}

int unusedLoopbackPort() {
    const int socketHandle = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = -1;
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::getsockname(socketHandle, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    ::close(socketHandle);  // nobody listens there now
    return port;
}

}  // namespace corvisto::testing
