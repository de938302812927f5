/*
 * Carries usage signals from callers to a log file and, when configured, to an HTTP endpoint,
 * using two background threads. send() numbers a signal and queues it in m_inbox; the logger
 * thread takes the whole inbox, writes it out and then moves it to m_pending, from which the
 * delivery thread posts batches. One mutex guards both queues and the counters, and it is released
 * during file and network work so that callers do not wait for either. Shutdown sets m_stopping,
 * wakes both threads and joins them.
 */
#include "platform/TelemetryClient.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <nlohmann/json.hpp>

#include "platform/Settings.h"
#include "platform/UserFolders.h"

namespace corvisto {
namespace {

// Five doublings make the longest wait 32 times retryDelay: with the default 30 seconds, 960
// seconds or 16 minutes.
constexpr int kMaxBackoffDoublings = 5;
// Signals waiting to be logged; only a stuck disk lets this many pile up.
constexpr std::size_t kMaxQueued = 10000;

std::string isoTime(std::chrono::system_clock::time_point time) {
    const auto sinceEpoch = time.time_since_epoch();
    // Rounding down rather than towards zero keeps the milliseconds within 0 to 999 before 1970
    // too: -1 ms becomes second -1 plus 999 ms.
    const auto seconds = std::chrono::floor<std::chrono::seconds>(sinceEpoch);
    const auto millis = std::chrono::duration_cast<std::chrono::milliseconds>(sinceEpoch - seconds);
    const std::time_t whole = seconds.count();
    std::tm parts{};
    gmtime_r(&whole, &parts);
    char text[64];
    std::snprintf(text, sizeof text, "%04d-%02d-%02dT%02d:%02d:%02d.%03dZ", parts.tm_year + 1900,
                  parts.tm_mon + 1, parts.tm_mday, parts.tm_hour, parts.tm_min, parts.tm_sec,
                  static_cast<int>(millis.count()));
    return text;
}

void appendToFile(const std::filesystem::path& path, const std::string& text) {
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return;
    }
    // One write per batch, so lines from two processes sharing the log never interleave.
    std::size_t offset = 0;
    while (offset < text.size()) {
        const ssize_t written = ::write(descriptor, text.data() + offset, text.size() - offset);
        // An interrupted call wrote nothing and is repeated; a short write goes round again from
        // the new offset. Other errors end the loop and the rest of the text is dropped.
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            break;
        }
        offset += static_cast<std::size_t>(written);
    }
    ::close(descriptor);
}

}  // namespace

TelemetryConfig TelemetryConfig::forApp(std::string appId) {
    TelemetryConfig config;
    config.appId = std::move(appId);
    config.logFile = userStateFolder() / "signals.jsonl";
    config.endpoint = settings::analyticsEndpoint();
    if (!config.endpoint.empty()) {
        config.transport = defaultHttpTransport();
    }
    return config;
}

// m_delivers reads the member m_config, not the moved-from parameter, so m_config must stay
// declared before it. The threads start in the body, once the state they share is initialised.
TelemetryClient::TelemetryClient(TelemetryConfig config)
    : m_config(std::move(config)), m_delivers(!m_config.endpoint.empty() && m_config.transport) {
    m_logger = std::thread([this] { logSignals(); });
    if (m_delivers) {
        m_deliverer = std::thread([this] { deliverSignals(); });
    }
}

TelemetryClient::~TelemetryClient() {
    {
        // Changing the flag under the mutex means a thread cannot check it, miss the notification
        // and then sleep for good.
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_cancelled->store(true);
    m_arrived.notify_all();
    m_deliverable.notify_all();
    m_logger.join();
    // Without delivery this thread was never started, and joining it would throw.
    if (m_deliverer.joinable()) {
        m_deliverer.join();
    }
}

void TelemetryClient::send(std::string name, SignalParameters parameters) {
    {
        std::lock_guard lock(m_mutex);
        if (m_inbox.size() >= kMaxQueued) {
            m_inbox.pop_front();  // the log cannot keep up; keep the newest
        }
        // Signals dropped above still count in m_sent, so flush() does not wait for them.
        ++m_sent;
        m_inbox.push_back(
            {std::move(name), std::move(parameters), std::chrono::system_clock::now(), m_sent});
    }
    m_arrived.notify_one();
}

void TelemetryClient::flush() {
    std::unique_lock lock(m_mutex);
    const auto target = m_sent;
    // The logger publishes the value m_sent had when it took the inbox. With three signals sent, a
    // round that took two sets 2 and the wait goes on until a later round sets 3.
    m_logged.wait(lock, [&] { return m_logCount >= target; });
}

std::size_t TelemetryClient::undelivered() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size();
}

std::size_t TelemetryClient::deliveryAttempts() const {
    std::lock_guard lock(m_mutex);
    return m_attempts;
}

void TelemetryClient::logSignals() {
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_arrived.wait(lock, [this] { return m_stopping || !m_inbox.empty(); });
        std::deque<Signal> arrived;
        arrived.swap(m_inbox);
        // Both values are read under the same lock as the swap. The count therefore covers exactly
        // the signals taken so far, and a stop seen here means the final inbox is already in hand;
        // reading the flag after the write could leave late signals unlogged.
        const auto sentSoFar = m_sent;
        const bool stopping = m_stopping;
        lock.unlock();
        writeToLog(arrived);
        lock.lock();
        if (m_delivers && !stopping) {
            std::move(arrived.begin(), arrived.end(), std::back_inserter(m_pending));
            // With the default limit, 980 waiting signals plus 50 new ones make 1030, so the 30
            // oldest go. These may belong to a batch being posted at that moment.
            while (m_pending.size() > m_config.maxPending) {
                m_pending.pop_front();
            }
            m_deliverable.notify_all();
        }
        m_logCount = sentSoFar;
        m_logged.notify_all();
        if (stopping) {
            return;
        }
    }
}

void TelemetryClient::deliverSignals() {
    auto nextAttempt = std::chrono::steady_clock::now();
    int failures = 0;
    std::unique_lock lock(m_mutex);
    while (!m_stopping) {
        if (m_pending.empty()) {
            m_deliverable.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
            continue;
        }
        if (std::chrono::steady_clock::now() < nextAttempt) {
            // The predicate ignores new signals, so arrivals during the back-off do not cut it
            // short; shutdown does.
            m_deliverable.wait_until(lock, nextAttempt, [this] { return m_stopping; });
            continue;
        }
        const auto count = static_cast<long>(std::min(m_pending.size(), m_config.batchSize));
        // The batch is a copy because the logger may change m_pending while the lock is released,
        // and because a failed batch must remain queued. batchSize must be at least 1, since
        // batch.back() below needs an element.
        const std::deque<Signal> batch(m_pending.begin(), m_pending.begin() + count);
        lock.unlock();
        const bool delivered = post(batch);
        lock.lock();
        ++m_attempts;
        // If signals 1 to 50 were posted and the logger dropped 1 to 10 meanwhile, the front is 11
        // and removal still stops after 50.
        if (delivered) {
            // The log thread may have dropped some of the batch meanwhile; go by sequence.
            while (!m_pending.empty() && m_pending.front().sequence <= batch.back().sequence) {
                m_pending.pop_front();
            }
            failures = 0;
        } else {
            // The first failure waits retryDelay, the second twice that, and the sixth and later
            // ones 32 times. The cap also keeps the shift below in range.
            failures = std::min(failures + 1, kMaxBackoffDoublings + 1);
            nextAttempt =
                std::chrono::steady_clock::now() + m_config.retryDelay * (1 << (failures - 1));
        }
    }
}

std::string TelemetryClient::signalJson(const Signal& signal, bool withAppId) const {
    nlohmann::json record = {{"time", isoTime(signal.time)}, {"signal", signal.name}};
    if (withAppId) {
        record["appId"] = m_config.appId;
    }
    if (!signal.parameters.empty()) {
        record["parameters"] = signal.parameters;
    }
    // Parameters may carry text from outside; replace what is not UTF-8 instead of failing.
    return record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void TelemetryClient::writeToLog(const std::deque<Signal>& signals) const {
    if (m_config.logFile.empty() || signals.empty()) {
        return;
    }
    std::string lines;
    for (const auto& signal : signals) {
        lines += signalJson(signal, true);
        lines += '\n';
    }
    // The error_code overloads matter here: an exception leaving the logger thread would end the
    // process. A log that does not exist yet sets the error and so skips the rename.
    std::error_code error;
    std::filesystem::create_directories(m_config.logFile.parent_path(), error);
    const auto size = std::filesystem::file_size(m_config.logFile, error);
    // The new lines count before they are written, so a batch stays whole in one file, even one
    // larger than the limit.
    if (!error && size + lines.size() > m_config.maxLogBytes) {
        auto older = m_config.logFile;
        older += ".1";
        std::filesystem::rename(m_config.logFile, older, error);
    }
    appendToFile(m_config.logFile, lines);
}

bool TelemetryClient::post(const std::deque<Signal>& batch) const {
    std::string body = R"({"appId":)" + nlohmann::json(m_config.appId).dump() + R"(,"signals":[)";
    for (const auto& signal : batch) {
        body += signalJson(signal, false);
        body += ',';
    }
    // Turns the last comma into the closing bracket. An empty batch would lose its opening bracket
    // instead, so callers must pass at least one signal.
    body.back() = ']';
    body += '}';
    HttpRequest request;
    request.method = HttpRequest::Method::Post;
    request.url = m_config.endpoint;
    request.headers = {{"Content-Type", "application/json"}};
    request.body = std::move(body);
    request.limits = m_config.deliveryLimits;
    request.cancelled = m_cancelled;
    const auto response = m_config.transport->send(request);
    return response && response->status >= 200 && response->status < 300;
}

}  // namespace corvisto
