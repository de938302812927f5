/*
 * Sends one HTTP request per call through libcurl and turns the outcome into an HttpResponse or an
 * Error. CurlTransport::send keeps a Transfer on its stack and hands its address to the callbacks:
 * receive and receiveHeader collect the answer, while progress enforces cancellation and the
 * stall, rate and deadline limits. A callback can stop a transfer but not tell libcurl why, so it
 * sets a flag in the Transfer that transportError reads afterwards. Concurrent calls have their
 * own easy handle and Transfer and meet in Shared, whose mutexes guard what libcurl shares between
 * them.
 */
#include "platform/CurlTransport.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <mutex>
#include <optional>
#include <string_view>

#include "platform/Settings.h"

namespace corvisto {
namespace {

// Our own failure codes reuse libcurl's numbering so that one code means one thing.
constexpr long kTimedOut = CURLE_OPERATION_TIMEDOUT;
constexpr long kTooLarge = CURLE_FILESIZE_EXCEEDED;
constexpr long kCancelled = CURLE_ABORTED_BY_CALLBACK;

void initialiseCurlOnce() {
    // libcurl's global setup has to finish before its other functions are used; call_once makes
    // concurrent constructors wait for the first.
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

/// What the callbacks of one transfer read and write.
struct Transfer {
    const HttpRequest* request = nullptr;
    std::string body;
    std::string etag;
    std::string lastModified;
    bool tooLarge = false;
    bool stalled = false;
    bool tooSlow = false;
    bool pastDeadline = false;
    // No byte count equals -1, so the first call of progress counts as movement and restarts the
    // stall clock.
    curl_off_t lastBytes = -1;
    // The clocks below copy this value, and members are initialised in declaration order, so it
    // must stay above them.
    std::chrono::steady_clock::time_point lastMovement = std::chrono::steady_clock::now();
    const std::chrono::steady_clock::time_point started = lastMovement;
    // The rate window that runs now: when it began and how many bytes had moved by then.
    std::chrono::steady_clock::time_point windowStart = lastMovement;
    curl_off_t windowStartBytes = 0;
};

/// The time the whole transfer may take once the body's size is known (0 while it is not).
std::chrono::milliseconds deadlineFor(const HttpLimits& limits, curl_off_t declaredBytes) {
    // Without a minimum rate or a declared size only the base deadline applies. Otherwise
    // 5,000,000 bytes at 50,000 bytes a second add 100,000 ms to it.
    if (limits.minimumRate == 0 || declaredBytes <= 0) {
        return limits.deadline;
    }
    // In double, so that no declared size overflows; a century is as good as no limit.
    const double milliseconds = std::min(
        static_cast<double>(declaredBytes) * 1000 / static_cast<double>(limits.minimumRate), 3e12);
    return limits.deadline + std::chrono::milliseconds(static_cast<std::int64_t>(milliseconds));
}

/// Whether the window that has just ended moved fewer bytes than the minimum rate asks;
/// starts the next window.
bool windowTooSlow(Transfer& transfer, curl_off_t moved,
                   std::chrono::steady_clock::time_point now) {
    const auto& limits = transfer.request->limits;
    if (limits.minimumRate == 0 || limits.rateWindow.count() <= 0 ||
        now - transfer.windowStart < limits.rateWindow) {
        return false;
    }
    // Calls rarely come exactly when a window ends, so its real length is used: at a minimum of
    // 1,000 bytes a second, a window closed after 12 seconds must have moved 12,000 bytes.
    const double seconds = std::chrono::duration<double>(now - transfer.windowStart).count();
    const auto inWindow = static_cast<double>(moved - transfer.windowStartBytes);
    transfer.windowStart = now;
    transfer.windowStartBytes = moved;
    return inWindow < static_cast<double>(limits.minimumRate) * seconds;
}

size_t receive(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const size_t length = size * count;
    // Checked before appending, so the body never grows past the limit. The bytes counted here are
    // already decompressed, which catches a small gzip answer that unpacks to a large one.
    if (transfer->body.size() + length > transfer->request->limits.maxBodyBytes) {
        transfer->tooLarge = true;
        return 0;  // makes libcurl stop with a write error
    }
    transfer->body.append(data, length);
    return length;
}

/// The value of header line `line` when its name is `name` (any case), else nothing.
std::optional<std::string> headerValue(std::string_view line, std::string_view name) {
    // The length test comes first because it keeps both the index and the comparison inside the
    // line. In `ETag: "x1"` the colon is at index 4, and the value returned keeps its quotes.
    if (line.size() <= name.size() || line[name.size()] != ':' ||
        !std::equal(name.begin(), name.end(), line.begin(), [](char a, char b) {
            return std::tolower(static_cast<unsigned char>(a)) ==
                   std::tolower(static_cast<unsigned char>(b));
        })) {
        return std::nullopt;
    }
    line.remove_prefix(name.size() + 1);
    const auto first = line.find_first_not_of(" \t");
    const auto last = line.find_last_not_of(" \t\r\n");
    return first == std::string_view::npos ? std::string()
                                           : std::string(line.substr(first, last - first + 1));
}

size_t receiveHeader(char* data, size_t size, size_t count, void* context) {
    auto* transfer = static_cast<Transfer*>(context);
    const std::string_view line(data, size * count);
    if (line.starts_with("HTTP/")) {
        // A new answer (after a redirect): only the final one's headers count.
        transfer->etag.clear();
        transfer->lastModified.clear();
    } else if (auto etag = headerValue(line, "ETag")) {
        transfer->etag = std::move(*etag);
    } else if (auto modified = headerValue(line, "Last-Modified")) {
        transfer->lastModified = std::move(*modified);
    }
    // Any other count would make libcurl abort the transfer, so headers of no interest are
    // reported as consumed too.
    return size * count;
}

// libcurl also calls this about once a second while nothing moves, which is what lets a stall be
// noticed. A nonzero result ends the transfer with CURLE_ABORTED_BY_CALLBACK.
int progress(void* context, curl_off_t downloadTotal, curl_off_t downloaded,
             curl_off_t /*uploadTotal*/, curl_off_t uploaded) {
    auto* transfer = static_cast<Transfer*>(context);
    const auto& request = *transfer->request;
    if (request.cancelled && request.cancelled->load()) {
        return 1;
    }
    const auto now = std::chrono::steady_clock::now();
    // Both directions are added up, so a long upload counts as movement before any of the answer
    // arrives.
    if (downloaded + uploaded != transfer->lastBytes) {
        transfer->lastBytes = downloaded + uploaded;
        transfer->lastMovement = now;
    } else if (request.limits.stallTimeout.count() > 0 &&
               now - transfer->lastMovement > request.limits.stallTimeout) {
        transfer->stalled = true;
        return 1;
    }
    if (windowTooSlow(*transfer, downloaded + uploaded, now)) {
        transfer->tooSlow = true;
        return 1;
    }
    // Worked out anew on each call, because downloadTotal stays 0 until the answer's headers have
    // declared a size.
    if (request.limits.deadline.count() > 0 &&
        now - transfer->started > deadlineFor(request.limits, downloadTotal)) {
        transfer->pastDeadline = true;
        return 1;
    }
    return 0;
}

Error transportError(CURLcode code, const Transfer& transfer, const char* errorText) {
    const auto& limits = transfer.request->limits;
    // The flags are tested before CURLE_ABORTED_BY_CALLBACK, because a stalled, slow or late
    // transfer ends with that code too and would otherwise be reported as cancelled. When receive
    // refuses data the code is only a write error, so the flag is what identifies an oversized
    // answer.
    if (transfer.tooLarge || code == CURLE_FILESIZE_EXCEEDED) {
        return Error{ErrorKind::TooLarge, kTransportDomain, kTooLarge,
                     "the answer is larger than " + std::to_string(limits.maxBodyBytes) + " bytes"};
    }
    if (transfer.stalled) {
        return Error{ErrorKind::Network, kTransportDomain, kTimedOut,
                     "no data moved for " + std::to_string(limits.stallTimeout.count()) + " ms"};
    }
    if (transfer.tooSlow) {
        return Error{ErrorKind::Network, kTransportDomain, kTimedOut,
                     "fewer than " + std::to_string(limits.minimumRate) + " bytes a second for " +
                         std::to_string(limits.rateWindow.count()) + " ms"};
    }
    if (transfer.pastDeadline) {
        return Error{ErrorKind::Network, kTransportDomain, kTimedOut,
                     "not finished within " + std::to_string(limits.deadline.count()) +
                         " ms and the time its size takes at " +
                         std::to_string(limits.minimumRate) + " bytes a second"};
    }
    if (code == CURLE_ABORTED_BY_CALLBACK) {
        return Error{ErrorKind::Cancelled, kTransportDomain, kCancelled,
                     "the request was cancelled"};
    }
    // libcurl's own connect and total timeouts end up here, with the same number as kTimedOut. The
    // buffer started as zeros, so an empty text means libcurl left no details.
    return Error{ErrorKind::Network, kTransportDomain, code,
                 *errorText ? errorText : curl_easy_strerror(code)};
}

}  // namespace

// What all requests of one transport have in common. libcurl keeps a pointer to this object for
// the lock callbacks, so it lives on the heap at a fixed address.
struct CurlTransport::Shared {
    CURLSH* handle = nullptr;
    // One mutex for each kind of shared data, so a DNS lookup does not wait for the TLS session
    // cache. Shared and exclusive access are locked alike.
    std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;
    std::string userAgent = "Corvisto/" + settings::appVersion() + " (Linux)";

    static void lock(CURL*, curl_lock_data data, curl_lock_access, void* context) {
        static_cast<Shared*>(context)->locks.at(static_cast<std::size_t>(data)).lock();
    }
    static void unlock(CURL*, curl_lock_data data, void* context) {
        static_cast<Shared*>(context)->locks.at(static_cast<std::size_t>(data)).unlock();
    }
};

CurlTransport::CurlTransport() : m_shared(std::make_unique<Shared>()) {
    initialiseCurlOnce();
    m_shared->handle = curl_share_init();
    // Without a share handle requests still work, but each one opens its own connections.
    if (m_shared->handle) {
        curl_share_setopt(m_shared->handle, CURLSHOPT_LOCKFUNC, &Shared::lock);
        curl_share_setopt(m_shared->handle, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
        curl_share_setopt(m_shared->handle, CURLSHOPT_USERDATA, m_shared.get());
        for (auto data : {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
            curl_share_setopt(m_shared->handle, CURLSHOPT_SHARE, data);
        }
    }
}

CurlTransport::~CurlTransport() {
    if (m_shared->handle) {
        // Cleaning up may call the lock functions, so it has to happen here, before m_shared and
        // its mutexes are destroyed. No request may still be running.
        curl_share_cleanup(m_shared->handle);
    }
}

Result<HttpResponse> CurlTransport::send(const HttpRequest& request) {
    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> easy(curl_easy_init(), &curl_easy_cleanup);
    if (!easy) {
        return fail(ErrorKind::Internal, kTransportDomain, CURLE_FAILED_INIT,
                    "cannot start an HTTP transfer");
    }
    CURL* handle = easy.get();
    Transfer transfer;
    transfer.request = &request;
    std::array<char, CURL_ERROR_SIZE> errorText{};

    // An empty value removes the header: libcurl then does not send "Expect: 100-continue" and
    // wait for a reply before a larger body.
    curl_slist* headerList = curl_slist_append(nullptr, "Expect:");
    for (const auto& [name, value] : request.headers) {
        std::string line = name;
        line.append(": ").append(value);
        headerList = curl_slist_append(headerList, line.c_str());
    }
    std::unique_ptr<curl_slist, decltype(&curl_slist_free_all)> headers(headerList,
                                                                        &curl_slist_free_all);
    const auto& limits = request.limits;
    curl_easy_setopt(handle, CURLOPT_ERRORBUFFER, errorText.data());
    curl_easy_setopt(handle, CURLOPT_URL, request.url.c_str());
    if (m_shared->handle) {
        curl_easy_setopt(handle, CURLOPT_SHARE, m_shared->handle);
    }
    // Keeps libcurl from using signals for timeouts, which does not work in a program with several
    // threads.
    curl_easy_setopt(handle, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(handle, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(handle, CURLOPT_FOLLOWLOCATION, 1L);
    curl_easy_setopt(handle, CURLOPT_MAXREDIRS, limits.maxRedirects);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(handle, CURLOPT_USERAGENT, m_shared->userAgent.c_str());
    // gzip only: servers built on cpp-httplib answer "br" with brotli at its slowest quality,
    // which costs seconds on a large catalogue.
    curl_easy_setopt(handle, CURLOPT_ACCEPT_ENCODING, "gzip");
    curl_easy_setopt(handle, CURLOPT_HTTPHEADER, headers.get());
    curl_easy_setopt(handle, CURLOPT_CONNECTTIMEOUT_MS,
                     static_cast<long>(limits.connectTimeout.count()));
    curl_easy_setopt(handle, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.totalTimeout.count()));
    // Stops at once when the server declares too large a size; receive covers answers that declare
    // none.
    curl_easy_setopt(handle, CURLOPT_MAXFILESIZE_LARGE,
                     static_cast<curl_off_t>(limits.maxBodyBytes));
    curl_easy_setopt(handle, CURLOPT_WRITEFUNCTION, &receive);
    curl_easy_setopt(handle, CURLOPT_WRITEDATA, &transfer);
    curl_easy_setopt(handle, CURLOPT_HEADERFUNCTION, &receiveHeader);
    curl_easy_setopt(handle, CURLOPT_HEADERDATA, &transfer);
    // Progress calls are off by default; without this line neither cancellation nor the limits
    // checked in progress would take effect.
    curl_easy_setopt(handle, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(handle, CURLOPT_XFERINFOFUNCTION, &progress);
    curl_easy_setopt(handle, CURLOPT_XFERINFODATA, &transfer);
    if (request.method == HttpRequest::Method::Post) {
        curl_easy_setopt(handle, CURLOPT_POST, 1L);
        // libcurl keeps this pointer without copying, so the body must stay unchanged until the
        // transfer ends. The explicit size lets it contain zero bytes.
        curl_easy_setopt(handle, CURLOPT_POSTFIELDS, request.body.data());
        curl_easy_setopt(handle, CURLOPT_POSTFIELDSIZE_LARGE,
                         static_cast<curl_off_t>(request.body.size()));
    }

    const CURLcode code = curl_easy_perform(handle);
    if (code != CURLE_OK) {
        return tl::unexpected(transportError(code, transfer, errorText.data()));
    }
    // Success means only that an HTTP answer arrived; a 404 or 500 also gets here and is told
    // apart by `status`.
    HttpResponse response;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &response.status);
    response.body = std::move(transfer.body);
    response.etag = std::move(transfer.etag);
    response.lastModified = std::move(transfer.lastModified);
    return response;
}

std::shared_ptr<HttpTransport> defaultHttpTransport() {
    // Built on the first call, even if several threads make it at once; later callers share its
    // connections.
    static const auto transport = std::make_shared<CurlTransport>();
    return transport;
}

}  // namespace corvisto
