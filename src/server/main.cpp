// corvisto-catalogue-server: serves a catalogue folder to the app over HTTP.
#include <pthread.h>
#include <signal.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <string_view>
#include <thread>
#include <vector>

#include "server/CatalogueDocument.h"
#include "server/CatalogueServer.h"
#include "server/ServerOptions.h"

namespace {

using namespace corvisto;

int failWith(const Error& error) {
    std::fprintf(stderr, "corvisto-catalogue-server: %s\n", error.message.c_str());
    if (error.domain == kServerDomain && error.code == kServerUsageError) {
        std::fprintf(stderr, "%s\n", serverUsage().data());
        return kServerUsageError;
    }
    return kServerStartError;
}

// SIGINT and SIGTERM are blocked in every thread and taken by one waiting thread, so the stop
// runs as ordinary code rather than inside a signal handler.
sigset_t stopSignals() {
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

// Waits for a stop signal, or for `finished` when serving ends by itself. A signal that
// arrives before the accept loop runs is held until it does, as stop() only ends a running
// loop.
void stopOnSignal(CatalogueServer& server, const std::atomic<bool>& finished) {
    const sigset_t signals = stopSignals();
    const timespec poll{0, 50'000'000};
    while (!finished) {
        if (sigtimedwait(&signals, nullptr, &poll) > 0) {
            std::fprintf(stderr, "stopping\n");
            while (!finished && !server.isRunning()) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            server.stop();
            return;
        }
    }
}

int serve(const ServerOptions& options) {
    auto images = ImageRoot::open(options.root);
    if (!images) {
        return failWith(images.error());
    }
    const auto catalogueFile = images->path() / "catalogue.json";
    const auto catalogue = CatalogueDocument::load(catalogueFile);
    if (!catalogue) {
        std::fprintf(stderr, "corvisto-catalogue-server: invalid catalogue %s\n",
                     catalogueFile.c_str());
        return failWith(catalogue.error());
    }

    CatalogueServer server(std::move(*images), options.limits);
    const auto port = server.bind(options.host, options.port);
    if (!port) {
        return failWith(port.error());
    }
    // The default public URL names the port, known only now that the server is bound.
    const auto url = listeningUrl(options.host, *port);
    auto body = catalogue->servedJson(options.publicUrl.value_or(url));

    std::atomic<bool> finished{false};
    std::thread signalThread(stopOnSignal, std::ref(server), std::cref(finished));
    std::fprintf(stderr, "serving %zu mockups from %s\n", catalogue->mockupCount(),
                 catalogueFile.parent_path().c_str());
    std::printf("listening on %s\n", url.c_str());
    std::fflush(stdout);
    server.run(std::move(body));
    finished = true;
    signalThread.join();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.size() == 1 && (args[0] == "--help" || args[0] == "-h")) {
        std::printf("%s\n", serverUsage().data());
        return 0;
    }
    const auto options = parseServerOptions(args);
    if (!options) {
        return failWith(options.error());
    }
    // Before any thread starts, so that every thread inherits the mask.
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);
    // A client that hangs up mid-answer must not kill the process.
    signal(SIGPIPE, SIG_IGN);
    // Every connection is a descriptor; the usual soft limit of 1024 would cap the server
    // below its own connection limit.
    rlimit descriptors{};
    if (getrlimit(RLIMIT_NOFILE, &descriptors) == 0 &&
        descriptors.rlim_cur < descriptors.rlim_max) {
        descriptors.rlim_cur = descriptors.rlim_max;
        setrlimit(RLIMIT_NOFILE, &descriptors);
    }
    return serve(*options);
}
