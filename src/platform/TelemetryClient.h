// Our usage-analytics client: signals go to a background queue, a local JSON Lines log and,
// when an endpoint is configured, to the analytics service in batches.
#pragma once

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

/// Takes signals from any thread without blocking and never reports a failure. One
/// background thread writes them to the log and delivers them. Sends no signals of its own.
/// Destruction writes what is queued to the log; undelivered signals are then given up.
class TelemetryClient {
public:
    explicit TelemetryClient(TelemetryConfig config);
    ~TelemetryClient();
    TelemetryClient(const TelemetryClient&) = delete;
    TelemetryClient& operator=(const TelemetryClient&) = delete;

    /// Queues a signal and returns at once. An empty parameter map means no parameters.
    void send(std::string name, SignalParameters parameters);
    /// Blocks until every signal sent before the call is in the log (and handed to a
    /// delivery attempt when one is due).
    void flush();

    /// Signals logged but not yet delivered.
    std::size_t undelivered() const;
    /// Successful and failed deliveries so far.
    std::size_t deliveryAttempts() const;

private:
    struct Signal {
        std::string name;
        SignalParameters parameters;
        std::chrono::system_clock::time_point time;
    };

    void run();
    void writeToLog(const std::deque<Signal>& signals);
    void deliverDue();
    std::string signalJson(const Signal& signal, bool withAppId) const;

    const TelemetryConfig m_config;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    // Guarded by m_mutex:
    std::deque<Signal> m_inbox;
    std::uint64_t m_sent = 0;
    std::uint64_t m_processed = 0;
    std::size_t m_undelivered = 0;
    std::size_t m_attempts = 0;
    bool m_stopping = false;
    // Used by the worker thread only:
    std::deque<Signal> m_pending;
    std::chrono::steady_clock::time_point m_nextAttempt;
    int m_failures = 0;
    std::thread m_worker;
};

}  // namespace corvisto
