// Our usage-analytics client: signals go to a background queue, a local JSON Lines log and,
// when an endpoint is configured, to the analytics service in batches.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/HttpTransport.h"

namespace corvisto {

/// A signal's parameters: text keys and text values (numbers are sent as text).
using SignalParameters = std::map<std::string, std::string>;

struct TelemetryConfig {
    std::string appId;
    /// JSON Lines log, one signal a line; empty means no log.
    std::filesystem::path logFile;
    /// The log is moved to "<log>.1" (replacing an older one) once it grows past this size.
    std::uint64_t maxLogBytes = 4u << 20;
    /// Where batches are posted as JSON; empty means signals are only logged.
    std::string endpoint;
    std::shared_ptr<HttpTransport> transport;
    HttpLimits deliveryLimits = {std::chrono::seconds(5), std::chrono::seconds(15),
                                 std::chrono::milliseconds(0), 3, 1u << 20};
    std::size_t batchSize = 50;
    /// Signals waiting for delivery beyond this count are dropped, oldest first.
    std::size_t maxPending = 1000;
    /// Wait after a failed delivery; it doubles with each further failure, up to 32 times.
    std::chrono::milliseconds retryDelay = std::chrono::seconds(30);

    /// The product's set-up: the log under the user's state folder (corvisto/signals.jsonl)
    /// and the endpoint of settings::analyticsEndpoint() over the default transport.
    static TelemetryConfig forApp(std::string appId);
};

/// Takes signals from any thread without blocking and never reports a failure. A logging
/// thread writes them to the log; a delivery thread, when an endpoint is configured, posts
/// them in batches and keeps what it could not deliver (bounded, oldest dropped first) for a
/// later attempt, so a slow or unreachable service delays neither callers nor the log. Sends
/// no signals of its own. Destruction writes what is queued to the log and gives up on
/// undelivered signals.
class TelemetryClient {
public:
    explicit TelemetryClient(TelemetryConfig config);
    ~TelemetryClient();
    TelemetryClient(const TelemetryClient&) = delete;
    TelemetryClient& operator=(const TelemetryClient&) = delete;

    /// Queues a signal and returns at once. An empty parameter map means no parameters.
    void send(std::string name, SignalParameters parameters);
    /// Blocks until every signal sent before the call is in the log.
    void flush();

    /// Signals waiting for delivery.
    std::size_t undelivered() const;
    /// Successful and failed deliveries so far.
    std::size_t deliveryAttempts() const;

private:
    struct Signal {
        std::string name;
        SignalParameters parameters;
        std::chrono::system_clock::time_point time;
        std::uint64_t sequence = 0;
    };

    void logSignals();
    void deliverSignals();
    void writeToLog(const std::deque<Signal>& signals) const;
    bool post(const std::deque<Signal>& batch) const;
    std::string signalJson(const Signal& signal, bool withAppId) const;

    const TelemetryConfig m_config;
    const bool m_delivers;
    mutable std::mutex m_mutex;
    std::condition_variable m_arrived;
    std::condition_variable m_logged;
    std::condition_variable m_deliverable;
    // Guarded by m_mutex:
    std::deque<Signal> m_inbox;
    std::deque<Signal> m_pending;
    std::uint64_t m_sent = 0;
    std::uint64_t m_logCount = 0;
    std::size_t m_attempts = 0;
    bool m_stopping = false;
    // Raised on destruction to abort a delivery in flight.
    std::shared_ptr<std::atomic<bool>> m_cancelled = std::make_shared<std::atomic<bool>>(false);
    std::thread m_logger;
    std::thread m_deliverer;
};

}  // namespace corvisto
