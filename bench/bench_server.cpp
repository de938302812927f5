// Catalogue server figures: POST of the sample catalogue and GET of one of its frame images
// (full and 304), one client and eight at once, over loopback with keep-alive connections.
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <memory>
#include <thread>

#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"
#include "platform/Resources.h"
#include "server/CatalogueDocument.h"
#include "server/CatalogueServer.h"

namespace corvisto {
namespace {

// One server for the whole program, serving the bundled sample catalogue without logging.
struct SampleServer {
    std::unique_ptr<CatalogueServer> server;
    std::thread thread;
    int port = 0;
    // The frame image's URL without the server's own URL in front, since the client asks for a
    // path.
    std::string imagePath;
    // Empty once setup has succeeded; otherwise the reason, which serve() reports in place of a
    // measurement.
    std::string error;

    SampleServer() {
        const auto root = resourceDirectory() / "sample";
        auto images = ImageRoot::open(root);
        const auto catalogue = CatalogueDocument::load(root / "catalogue.json");
        if (!images || !catalogue) {
            error = "cannot read the sample catalogue in " + root.string();
            return;
        }
        server = std::make_unique<CatalogueServer>(std::move(*images), ServerLimits{},
                                                   [](const std::string&) {});
        // Port 0 lets the system pick a free port. Binding comes before servedJson() because the
        // file URLs in the body must carry the port really bound.
        const auto bound = server->bind("127.0.0.1", 0);
        if (!bound) {
            error = bound.error().message;
            return;
        }
        port = *bound;
        const auto url = listeningUrl("127.0.0.1", port);
        auto body = catalogue->servedJson(url);
        const auto decoded = decodeMockupsResponse(body);
        const auto frame = decoded ? frameLayer(decoded->mockups.front()) : nullptr;
        if (!frame || !frame->file) {
            error = "the sample catalogue has no frame image";
            return;
        }
        // Cuts the base URL off by its length, so the image URL has to begin with exactly `url`:
        // with a base of 22 characters the path starts at index 22.
        imagePath = frame->file->url.substr(url.size());
        // Started last, so a setup that returned early leaves no thread to join.
        thread =
            std::thread([this, body = std::move(body)]() mutable { server->run(std::move(body)); });
        // No request may be sent, and stop() may not be called, before run() is under way.
        while (!server->isRunning()) {
            std::this_thread::yield();
        }
    }

    ~SampleServer() {
        // Not joinable after a failed setup, where `server` may also be null. stop() goes first
        // because join() waits for run() to return.
        if (thread.joinable()) {
            server->stop();
            thread.join();
        }
    }
};

SampleServer& sampleServer() {
    // Built on first use: when eight benchmark threads arrive together, one runs the constructor
    // and the others wait for it.
    static SampleServer server;
    return server;
}

// Runs `request` once per iteration on a keep-alive client of this benchmark thread.
template <typename Request>
void serve(benchmark::State& state, Request request) {
    auto& sample = sampleServer();
    if (!sample.error.empty()) {
        state.SkipWithError(sample.error.c_str());
        return;
    }
    httplib::Client client("127.0.0.1", sample.port);
    client.set_keep_alive(true);
    // As libcurl does by default; otherwise the client's own Nagle delay is what gets measured.
    client.set_tcp_nodelay(true);
    std::int64_t bytes = 0;
    for (auto _ : state) {
        const auto answer = request(client, sample);
        if (!answer || (answer->status != 200 && answer->status != 304)) {
            state.SkipWithError("request failed");
            break;
        }
        // Counts bodies only, without headers; a 304 has no body and adds nothing.
        bytes += static_cast<std::int64_t>(answer->body.size());
    }
    state.SetBytesProcessed(bytes);
    state.SetItemsProcessed(state.iterations());
}

void postCatalogue(benchmark::State& state) {
    serve(state, [](httplib::Client& client, const SampleServer&) {
        return client.Post("/api/mockups", R"({"category":"all"})", "application/json");
    });
}

void getImage(benchmark::State& state) {
    serve(state, [](httplib::Client& client, const SampleServer& sample) {
        return client.Get(sample.imagePath);
    });
}

void getImageNotModified(benchmark::State& state) {
    // Each benchmark thread builds its own lambda and so keeps its own tag. The first request goes
    // out with an empty tag and learns the real one from the answer: of 1000 iterations, 1 fetches
    // the tag and 999 send it back.
    serve(state,
          [etag = std::string()](httplib::Client& client, const SampleServer& sample) mutable {
              auto answer = client.Get(sample.imagePath, {{"If-None-Match", etag}});
              if (answer && etag.empty()) {
                  etag = answer->get_header_value("ETag");
              }
              return answer;
          });
}

// Wall-clock time, because the server works on other threads and the client thread's CPU time
// would miss that work.
BENCHMARK(postCatalogue)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(getImage)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(getImageNotModified)->Threads(1)->Threads(8)->UseRealTime();

}  // namespace
}  // namespace corvisto

BENCHMARK_MAIN();
