/*
 * Routes signals to one process-wide client kept in a function-local static, with a mutex held
 * just long enough to copy or swap the shared pointer.
 */
#include "platform/Telemetry.h"

#include <mutex>

namespace corvisto {
namespace {

std::mutex& installedMutex() {
    static std::mutex mutex;
    return mutex;
}

// Guarded by installedMutex().
std::shared_ptr<TelemetryClient>& installedClient() {
    static std::shared_ptr<TelemetryClient> client;
    return client;
}

}  // namespace

void Telemetry::send(std::string name, SignalParameters parameters) {
    // This copy keeps the client alive during the call below, even if install() replaces it
    // meanwhile.
    std::shared_ptr<TelemetryClient> client;
    {
        std::lock_guard lock(installedMutex());
        client = installedClient();
    }
    if (client) {
        client->send(std::move(name), std::move(parameters));
    }
}

std::shared_ptr<TelemetryClient> Telemetry::install(std::shared_ptr<TelemetryClient> client) {
    std::lock_guard lock(installedMutex());
    std::swap(installedClient(), client);
    return client;
}

}  // namespace corvisto
