// The only file that sees Boost.Beast and Asio: every connection is a chain of asynchronous
// steps on its own strand, each step under a deadline, so that no client holds a thread.
// Boost 1.74's Asio uses std::exchange without including <utility> under C++20; the main
// header, included first, brings it in.
#include "server/HttpServer.h"

#include <unistd.h>

#include <array>
#include <atomic>
#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http.hpp>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "server/RequestLog.h"
#include "server/ServerOptions.h"

namespace corvisto {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using Clock = std::chrono::steady_clock;

// After a refusal the client may still be sending a body: read and drop a bounded amount for a
// moment, so that the refusal is not lost to the reset that closing on unread data causes.
constexpr std::size_t kLingerBytes = std::size_t{1024} * 1024;
constexpr auto kLingerTime = std::chrono::seconds(1);
// How long stop() lets answers in progress run on, and how often it looks whether they are done.
constexpr auto kStopGrace = std::chrono::milliseconds(250);
constexpr auto kStopPoll = std::chrono::milliseconds(5);
// How long accepting pauses when the process is out of descriptors.
constexpr auto kAcceptRetry = std::chrono::milliseconds(100);

// Answer bodies: a text, a part of an open file read in blocks, or nothing (HEAD, 304).
struct AnswerBody {
    struct value_type {
        std::string text;
        std::optional<FilePart> file;
        bool omitted = false;
    };

    class writer {
    public:
        using const_buffers_type = net::const_buffer;

        template <bool isRequest, class Fields>
        writer(const http::header<isRequest, Fields>&, const value_type& body) : m_body(body) {}

        void init(beast::error_code& error) { error = {}; }

        boost::optional<std::pair<const_buffers_type, bool>> get(beast::error_code& error) {
            error = {};
            if (m_body.omitted) {
                return boost::none;
            }
            if (!m_body.file) {
                if (m_sent == m_body.text.size()) {
                    return boost::none;
                }
                m_sent = m_body.text.size();
                return std::pair<const_buffers_type, bool>(net::buffer(m_body.text), false);
            }
            const auto& part = *m_body.file;
            if (m_sent == part.length) {
                return boost::none;
            }
            const auto wanted = std::min<std::uint64_t>(part.length - m_sent, m_block.size());
            const auto got = ::pread(part.file->descriptor(), m_block.data(), wanted,
                                     static_cast<off_t>(part.offset + m_sent));
            if (got <= 0) {
                // The file shrank under us: the answer cannot be finished, so end the connection.
                error = beast::errc::make_error_code(beast::errc::io_error);
                return boost::none;
            }
            m_sent += static_cast<std::uint64_t>(got);
            return std::pair<const_buffers_type, bool>(
                net::buffer(m_block.data(), static_cast<std::size_t>(got)), m_sent < part.length);
        }

    private:
        const value_type& m_body;
        std::uint64_t m_sent = 0;
        std::array<char, std::size_t{64} * 1024> m_block;
    };
};

using Answer = http::response<AnswerBody>;

// What every connection shares: the limits, the handler, the log and the connection counts.
struct Shared {
    ServerLimits limits;
    RequestLogSink log;
    HttpHandler handler;
    // Answers being sent, which stop() lets finish.
    std::atomic<int> answering{0};
    std::mutex mutex;
    std::size_t connections = 0;                        // guarded by mutex
    std::map<net::ip::address, std::size_t> perClient;  // guarded by mutex
};

// One admitted connection's place in the counts, given back when the connection ends.
class Admission {
public:
    Admission(std::shared_ptr<Shared> shared, net::ip::address client)
        : m_shared(std::move(shared)), m_client(std::move(client)) {}
    ~Admission() {
        const std::lock_guard lock(m_shared->mutex);
        --m_shared->connections;
        const auto found = m_shared->perClient.find(m_client);
        if (--found->second == 0) {
            m_shared->perClient.erase(found);
        }
    }
    Admission(const Admission&) = delete;
    Admission& operator=(const Admission&) = delete;

    // Counts a new connection from `client`, or nothing when a limit is reached.
    static std::unique_ptr<Admission> admit(const std::shared_ptr<Shared>& shared,
                                            const net::ip::address& client) {
        const std::lock_guard lock(shared->mutex);
        auto& fromClient = shared->perClient[client];
        if (shared->connections >= shared->limits.maxConnections ||
            fromClient >= shared->limits.maxConnectionsPerClient) {
            if (fromClient == 0) {
                shared->perClient.erase(client);
            }
            return nullptr;
        }
        ++fromClient;
        ++shared->connections;
        return std::make_unique<Admission>(shared, client);
    }

    const std::shared_ptr<Shared>& shared() const { return m_shared; }

private:
    std::shared_ptr<Shared> m_shared;
    net::ip::address m_client;
};

using Request = http::request<http::string_body>;

std::string text(beast::string_view view) {
    return {view.data(), view.size()};
}

// The target's path without its query, decoded.
std::string pathOf(const Request& message) {
    const auto target = std::string_view(message.target().data(), message.target().size());
    return percentDecoded(target.substr(0, target.find('?')));
}

HttpRequest plainRequest(const Request& message) {
    HttpRequest request;
    request.method = text(message.method_string());
    request.path = pathOf(message);
    for (const auto& field : message) {
        request.headers.emplace_back(text(field.name_string()), text(field.value()));
    }
    request.body = message.body();
    return request;
}

// The status of a request that could not be read, or nothing when the client went away or
// ran out of time, where nobody is left to answer.
std::optional<int> refusalStatus(const beast::error_code& error) {
    if (error == http::error::body_limit) {
        return 413;
    }
    if (error == http::error::header_limit) {
        return 431;
    }
    const bool parseError =
        error.category() == http::make_error_code(http::error::body_limit).category();
    if (!parseError || error == http::error::end_of_stream ||
        error == http::error::partial_message || error == http::error::short_read) {
        return std::nullopt;
    }
    return 400;
}

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(tcp::socket socket, std::unique_ptr<Admission> admission)
        : m_admission(std::move(admission))
        , m_shared(*m_admission->shared())
        , m_stream(std::move(socket)) {}

    void start() {
        net::dispatch(m_stream.get_executor(),
                      [self = shared_from_this()] { self->waitForRequest(); });
    }

private:
    struct Logged {
        std::string method = "-";
        std::string path = "-";
        std::optional<Clock::time_point> routed;
    };

    // Silence before a request is bounded by the idle time; once its first byte is here, the
    // whole request must follow within the request time.
    void waitForRequest() {
        if (m_buffer.size() > 0) {
            readRequest();
            return;
        }
        m_stream.expires_after(m_shared.limits.idleTimeout);
        m_stream.async_read_some(
            m_buffer.prepare(4096),
            [self = shared_from_this()](const beast::error_code& error, std::size_t size) {
                if (!error) {
                    self->m_buffer.commit(size);
                    self->readRequest();
                }
            });
    }

    void readRequest() {
        m_parser.emplace();
        m_parser->header_limit(static_cast<std::uint32_t>(m_shared.limits.maxHeadBytes));
        m_parser->body_limit(m_shared.limits.maxBodyBytes);
        m_stream.expires_after(m_shared.limits.requestTimeout);
        http::async_read(m_stream, m_buffer, *m_parser,
                         [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                             self->onRequest(error);
                         });
    }

    void onRequest(const beast::error_code& error) {
        if (error) {
            if (const auto status = refusalStatus(error)) {
                Logged logged;
                if (m_parser->is_header_done()) {
                    logged = headOf(m_parser->get());
                }
                send(HttpResponse::refusal(*status), std::move(logged), false, false);
            }
            return;
        }
        const auto& message = m_parser->get();
        Logged logged = headOf(message);
        logged.routed = Clock::now();
        send(answer(plainRequest(message)), std::move(logged), message.keep_alive(),
             message.method() == http::verb::head);
    }

    static Logged headOf(const Request& message) {
        return {text(message.method_string()), pathOf(message), std::nullopt};
    }

    // The one place where the handler's failures end: the client gets a 500.
    HttpResponse answer(const HttpRequest& request) const {
        try {
            return m_shared.handler(request);
        } catch (const std::exception&) {
            return HttpResponse::refusal(500);
        }
    }

    void send(HttpResponse response, Logged logged, bool keepAlive, bool head) {
        auto& message = m_answer.emplace();
        message.version(11);
        message.result(static_cast<unsigned>(response.status));
        for (auto& [name, value] : response.headers) {
            message.insert(name, value);
        }
        // A 304 says "Content-Length: 0", as the server always has: clients such as
        // cpp-httplib 0.11 otherwise read a kept-alive 304 until the connection closes.
        const bool bodiless = response.status == 304;
        message.set(http::field::content_length,
                    std::to_string(bodiless ? 0 : response.bodyLength()));
        message.keep_alive(keepAlive);
        m_logged = std::move(logged);
        m_sentBytes = head || bodiless ? 0 : response.bodyLength();
        auto& body = message.body();
        body.text = std::move(response.body);
        body.file = std::move(response.file);
        body.omitted = head || bodiless;
        m_serializer.emplace(message);
        ++m_shared.answering;
        sendSome();
    }

    // In pieces, so that the send time-out bounds a stall rather than the whole answer.
    void sendSome() {
        m_stream.expires_after(m_shared.limits.sendTimeout);
        http::async_write_some(
            m_stream, *m_serializer,
            [self = shared_from_this()](const beast::error_code& error, std::size_t) {
                if (error) {
                    self->logAnswer();
                    return;
                }
                if (!self->m_serializer->is_done()) {
                    self->sendSome();
                    return;
                }
                self->logAnswer();
                if (self->m_answer->keep_alive()) {
                    self->waitForRequest();
                } else {
                    self->closeGently();
                }
            });
    }

    // Called once per answer, sent or not.
    void logAnswer() const {
        --m_shared.answering;
        std::optional<std::chrono::nanoseconds> duration;
        if (m_logged.routed) {
            duration = Clock::now() - *m_logged.routed;
        }
        m_shared.log(
            requestLogLine({m_logged.method, m_logged.path,
                            static_cast<int>(m_answer->result_int()), m_sentBytes, duration}));
    }

    void closeGently() {
        beast::error_code ignored;
        m_stream.socket().shutdown(tcp::socket::shutdown_send, ignored);
        m_stream.expires_after(kLingerTime);
        m_lingered = 0;
        drain();
    }

    void drain() {
        m_stream.async_read_some(
            net::buffer(m_dropped),
            [self = shared_from_this()](const beast::error_code& error, std::size_t size) {
                self->m_lingered += size;
                if (!error && self->m_lingered < kLingerBytes) {
                    self->drain();
                }
            });
    }

    std::unique_ptr<Admission> m_admission;
    Shared& m_shared;
    beast::tcp_stream m_stream;
    beast::flat_buffer m_buffer;
    std::optional<http::request_parser<http::string_body>> m_parser;
    std::optional<Answer> m_answer;
    std::optional<http::serializer<false, AnswerBody>> m_serializer;
    Logged m_logged;
    std::uint64_t m_sentBytes = 0;
    std::array<char, std::size_t{16} * 1024> m_dropped;
    std::size_t m_lingered = 0;
};

}  // namespace

class HttpServer::Engine {
public:
    Engine(ServerLimits limits, RequestLogSink log)
        : m_shared(std::make_shared<Shared>())
        , m_io(static_cast<int>(std::max(1u, limits.threads)))
        , m_acceptIo(1)
        , m_acceptor(m_acceptIo)
        , m_timer(m_acceptIo) {
        m_shared->limits = limits;
        m_shared->log = std::move(log);
    }

    Result<int> bind(const std::string& host, int port) {
        const auto failure = fail(ErrorKind::Io, kServerDomain, kServerStartError,
                                  "cannot listen on " + listeningUrl(host, port));
        beast::error_code error;
        tcp::resolver resolver(m_io);
        const auto endpoints =
            resolver.resolve(host, std::to_string(port),
                             tcp::resolver::passive | tcp::resolver::numeric_service, error);
        if (error || endpoints.empty()) {
            return failure;
        }
        const auto endpoint = endpoints.begin()->endpoint();
        // Only SO_REUSEADDR: SO_REUSEPORT would let another process take a share of our port.
        m_acceptor.open(endpoint.protocol(), error);
        if (!error) {
            m_acceptor.set_option(net::socket_base::reuse_address(true), error);
        }
        if (!error) {
            m_acceptor.bind(endpoint, error);
        }
        if (!error) {
            m_acceptor.listen(net::socket_base::max_listen_connections, error);
        }
        if (error) {
            m_acceptor.close(error);
            return failure;
        }
        return m_acceptor.local_endpoint().port();
    }

    void run(HttpHandler handler) {
        m_shared->handler = std::move(handler);
        // Connections come and go; the server runs until stop() whether or not any are open.
        const auto keepRunning = net::make_work_guard(m_io);
        accept();
        std::thread acceptThread([this] { m_acceptIo.run(); });
        std::vector<std::thread> helpers;
        for (unsigned i = 1; i < m_shared->limits.threads; ++i) {
            helpers.emplace_back([this] { m_io.run(); });
        }
        m_running = true;
        m_io.run();
        m_running = false;
        for (auto& thread : helpers) {
            thread.join();
        }
        m_acceptIo.stop();
        acceptThread.join();
    }

    void stop() {
        net::post(m_acceptIo, [this] {
            beast::error_code ignored;
            m_acceptor.close(ignored);
            stopAfterAnswers(Clock::now() + kStopGrace);
        });
    }

    bool isRunning() const { return m_running; }

private:
    // Accepting has a thread and an event loop of its own: were it queued behind the work of
    // busy connections, new clients would wait in the listen queue for seconds.
    void accept() {
        m_acceptor.async_accept(net::make_strand(m_io),
                                [this](const beast::error_code& error, tcp::socket socket) {
                                    if (!m_acceptor.is_open()) {
                                        return;
                                    }
                                    if (error) {
                                        // Out of descriptors: wait for connections to end rather
                                        // than spin.
                                        m_timer.expires_after(kAcceptRetry);
                                        m_timer.async_wait([this](const beast::error_code& waited) {
                                            if (!waited) {
                                                accept();
                                            }
                                        });
                                        return;
                                    }
                                    admit(std::move(socket));
                                    accept();
                                });
    }

    void stopAfterAnswers(Clock::time_point deadline) {
        if (m_shared->answering == 0 || Clock::now() >= deadline) {
            m_io.stop();
            return;
        }
        m_timer.expires_after(kStopPoll);
        m_timer.async_wait(
            [this, deadline](const beast::error_code&) { stopAfterAnswers(deadline); });
    }

    void admit(tcp::socket socket) {
        beast::error_code error;
        const auto peer = socket.remote_endpoint(error);
        auto admission = error ? nullptr : Admission::admit(m_shared, peer.address());
        if (!admission) {
            return;  // the socket closes here
        }
        // Head and body go out in separate writes; Nagle's algorithm would hold the body back
        // for the client's delayed acknowledgement.
        socket.set_option(tcp::no_delay(true), error);
        std::make_shared<Connection>(std::move(socket), std::move(admission))->start();
    }

    std::shared_ptr<Shared> m_shared;
    // Connections, run by the server's threads.
    net::io_context m_io;
    // The acceptor and its timer (accept pauses, the grace period of stop()), on one thread.
    net::io_context m_acceptIo;
    tcp::acceptor m_acceptor;
    net::steady_timer m_timer;
    std::atomic<bool> m_running{false};
};

std::string listeningUrl(const std::string& host, int port) {
    const bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

HttpServer::HttpServer(ServerLimits limits, RequestLogSink log)
    : m_engine(std::make_unique<Engine>(limits, std::move(log))) {}

HttpServer::~HttpServer() = default;

Result<int> HttpServer::bind(const std::string& host, int port) {
    return m_engine->bind(host, port);
}

void HttpServer::run(HttpHandler handler) {
    m_engine->run(std::move(handler));
}

void HttpServer::stop() {
    m_engine->stop();
}

bool HttpServer::isRunning() const {
    return m_engine->isRunning();
}

}  // namespace corvisto
