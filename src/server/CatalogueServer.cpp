// Routes, limits and logging of the catalogue service on cpp-httplib.
#include "server/CatalogueServer.h"

#include <httplib.h>
#include <sys/socket.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <mutex>
#include <nlohmann/json.hpp>

#include "server/CacheValidators.h"
#include "server/RequestLog.h"
#include "server/ServerOptions.h"

namespace corvisto {

// The packaged library listens with a backlog of 5: a burst of clients overflows it and the
// kernel drops or resets their connections. listen() again on the bound socket widens it.
class HttpServer : public httplib::Server {
public:
    bool widenBacklog() { return ::listen(svr_sock_, SOMAXCONN) == 0; }
};

namespace {

using Clock = std::chrono::steady_clock;

constexpr const char* kCataloguePath = "/api/mockups";
// File names in a catalogue are stable; an hour bounds how long a replaced image stays stale.
constexpr const char* kImageCacheControl = "public, max-age=3600";

// Each connection is served start to end on one worker thread, so the routing hook and the
// logger of one request meet here. Requests refused before routing leave it empty.
thread_local std::optional<Clock::time_point> t_requestStart;

std::uint64_t sentBodyBytes(const httplib::Request& request, const httplib::Response& response) {
    if (request.method == "HEAD" || response.status == 304) {
        return 0;
    }
    if (response.has_header("Content-Length")) {
        return response.get_header_value<std::uint64_t>("Content-Length");
    }
    return response.body.size();
}

std::string logLine(const httplib::Request& request, const httplib::Response& response) {
    std::optional<std::chrono::nanoseconds> duration;
    if (t_requestStart) {
        duration = Clock::now() - *t_requestStart;
        t_requestStart.reset();
    }
    return requestLogLine({request.method, request.path, response.status,
                           sentBodyBytes(request, response), duration});
}

std::optional<std::string> headerValue(const httplib::Request& request, const char* name) {
    if (!request.has_header(name)) {
        return std::nullopt;
    }
    return request.get_header_value(name);
}

void answerText(httplib::Response& response, int status, const std::string& text) {
    response.status = status;
    response.set_content(text + "\n", "text/plain; charset=utf-8");
}

std::string refusalText(int status) {
    switch (status) {
        case 404:
            return "not found";
        case 405:
            return "method not allowed";
        case 413:
            return "request body too large";
        case 414:
            return "request target too long";
        case 416:
            return "range not satisfiable";
        default:
            return status < 500 ? "bad request" : "internal error";
    }
}

void answerCatalogue(const std::string& json, const httplib::Request& request,
                     httplib::Response& response) {
    const auto body = nlohmann::json::parse(request.body, nullptr, false);
    if (body.is_discarded() || !body.is_object()) {
        answerText(response, 400, "the request body must be a JSON object");
        return;
    }
    response.set_header("Cache-Control", "no-store");
    response.set_content(json, "application/json");
}

void answerImage(const ImageRoot& images, const httplib::Request& request,
                 httplib::Response& response) {
    auto found = images.find(request.path);
    if (!found) {
        answerText(response, 404, "not found");
        return;
    }
    const auto file = std::make_shared<const ServedFile>(std::move(*found));
    const auto etag = entityTag(file->size(), file->modified());
    response.set_header("ETag", etag);
    response.set_header("Last-Modified", httpDate(file->modified()));
    response.set_header("Cache-Control", kImageCacheControl);
    response.set_header("X-Content-Type-Options", "nosniff");
    const ConditionalHeaders conditions{headerValue(request, "If-None-Match"),
                                        headerValue(request, "If-Modified-Since")};
    if (isNotModified(conditions, etag, file->modified())) {
        response.status = 304;
        return;
    }
    // Streamed in chunks from the open descriptor: memory stays flat whatever the file size,
    // and a file replaced meanwhile is still read whole from the version that was opened.
    response.set_content_provider(
        file->size(), std::string(file->contentType()),
        [file](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
            std::array<char, 64 * 1024> buffer;
            const auto wanted = std::min(length, buffer.size());
            const auto got =
                ::pread(file->descriptor(), buffer.data(), wanted, static_cast<off_t>(offset));
            return got > 0 && sink.write(buffer.data(), static_cast<std::size_t>(got));
        });
}

// Only SO_REUSEADDR: the library's default also sets SO_REUSEPORT, which would let another
// process bind the same port and take a share of our connections.
void setSocketOptions(int socket) {
    const int yes = 1;
    ::setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
}

}  // namespace

void logToStandardError(const std::string& line) {
    static std::mutex mutex;
    const std::lock_guard lock(mutex);
    std::fprintf(stderr, "%s\n", line.c_str());
}

CatalogueServer::CatalogueServer(ImageRoot images, ServerLimits limits, RequestLogSink log)
    : m_images(std::move(images)), m_limits(limits), m_http(std::make_unique<HttpServer>()) {
    m_http->new_task_queue = [threads = m_limits.workerThreads] {
        return new httplib::ThreadPool(threads);
    };
    m_http->set_socket_options(setSocketOptions);
    // Headers and body go out in separate writes; with Nagle's algorithm the body then waits
    // for the client's delayed acknowledgement, about 40 ms per answer.
    m_http->set_tcp_nodelay(true);
    m_http->set_payload_max_length(m_limits.maxBodyBytes);
    m_http->set_read_timeout(m_limits.readTimeoutSeconds);
    m_http->set_write_timeout(m_limits.readTimeoutSeconds);
    m_http->set_keep_alive_timeout(m_limits.keepAliveTimeoutSeconds);
    m_http->set_keep_alive_max_count(m_limits.keepAliveMaxRequests);
    m_http->set_logger(
        [log = std::move(log)](const httplib::Request& request, const httplib::Response& response) {
            log(logLine(request, response));
        });
    installRoutes();
}

CatalogueServer::~CatalogueServer() = default;

void CatalogueServer::installRoutes() {
    using httplib::Request;
    using httplib::Response;
    using Handled = httplib::Server::HandlerResponse;

    m_http->set_pre_routing_handler([](const Request& request, Response& response) {
        t_requestStart = Clock::now();
        if (request.path == kCataloguePath && request.method != "POST") {
            response.set_header("Allow", "POST");
            answerText(response, 405, "method not allowed");
            return Handled::Handled;
        }
        return Handled::Unhandled;
    });
    m_http->Post(kCataloguePath, [this](const Request& request, Response& response) {
        answerCatalogue(m_catalogueJson, request, response);
    });
    m_http->Get("/.*", [this](const Request& request, Response& response) {
        answerImage(m_images, request, response);
    });
    // Library refusals (unknown route, body too large) get a short text like our own.
    m_http->set_error_handler(
        httplib::Server::HandlerWithResponse([](const Request&, Response& response) {
            if (!response.body.empty()) {
                return Handled::Unhandled;
            }
            answerText(response, response.status, refusalText(response.status));
            return Handled::Handled;
        }));
}

Result<int> CatalogueServer::bind(const std::string& host, int port) {
    const int bound =
        port == 0 ? m_http->bind_to_any_port(host) : (m_http->bind_to_port(host, port) ? port : -1);
    if (bound < 0 || !m_http->widenBacklog()) {
        return fail(kServerDomain, kServerStartError,
                    "cannot listen on " + listeningUrl(host, port));
    }
    return bound;
}

bool CatalogueServer::run(std::string catalogueJson) {
    m_catalogueJson = std::move(catalogueJson);
    return m_http->listen_after_bind();
}

void CatalogueServer::stop() {
    m_http->stop();
}

bool CatalogueServer::isRunning() const {
    return m_http->is_running();
}

std::string listeningUrl(const std::string& host, int port) {
    const bool ipv6 = host.find(':') != std::string::npos;
    return "http://" + (ipv6 ? "[" + host + "]" : host) + ":" + std::to_string(port);
}

}  // namespace corvisto
