// The one entry point for usage signals.
#pragma once

#include <memory>
#include <string>

#include "platform/TelemetryClient.h"

namespace corvisto {

/// Stateless front of the process's TelemetryClient. Safe to call from any thread.
class Telemetry {
public:
    /// Hands a signal to the installed client and returns at once; never fails. Signals sent
    /// while no client is installed are dropped.
    static void send(std::string name, SignalParameters parameters = {});

    /// Installs the process's client (start-up does this once) and returns the previous one.
    /// Passing nothing uninstalls.
    static std::shared_ptr<TelemetryClient> install(std::shared_ptr<TelemetryClient> client);
};

}  // namespace corvisto
