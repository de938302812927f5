/*
 * Sends requests through CurlTransport to a loopback server and checks what comes back: any HTTP
 * status counts as an answer, while a missing, oversized, too slow or cancelled one becomes an
 * error with a curl code. A test registers its routes, starts the server, builds a request with
 * get(), tightens the limit it is about and calls send(), which blocks until the outcome is known.
 * The handlers run on server threads and refer to locals of the test, so those locals must outlive
 * the requests. The trickle() helper provides slow answers for the rate and deadline limits.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <future>

#include "common/LoopbackServer.h"
#include "platform/CurlTransport.h"
#include "platform/Settings.h"
#include "platform/TestImages.h"

namespace corvisto {
namespace {

using namespace std::chrono_literals;
using testing::LoopbackServer;

class CurlTransportTest : public ::testing::Test {
protected:
    // Called after server.start() in each test, as the URL is built from the running server's
    // address. The 10 s total limit keeps a broken test from hanging; tests of other time limits
    // switch it off with 0.
    HttpRequest get(const std::string& path) const {
        HttpRequest request;
        request.url = server.url() + path;
        request.limits.connectTimeout = 2s;
        request.limits.totalTimeout = 10s;
        return request;
    }

    LoopbackServer server;
    CurlTransport transport;
};

TEST_F(CurlTransportTest, AnyStatusIsAnAnswerWithItsBody) {
    // The three zero bytes at the end make a body of 70,003 bytes that would come back short if it
    // were handled as a C string anywhere on the way.
    const std::string binary = testing::pngLikeBytes(70'000) + std::string(3, '\0');
    server.routes().Get("/image", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(binary, "image/png");
    });
    server.routes().Get("/missing", [](const httplib::Request&, httplib::Response& response) {
        response.status = 404;
        response.set_content("nope", "text/plain");
    });
    server.start();

    auto image = transport.send(get("/image"));
    ASSERT_TRUE(image) << image.error().message;
    EXPECT_EQ(image->status, 200);
    EXPECT_EQ(image->body, binary);

    // A 404 is a successful send: judging the status is left to the caller.
    auto missing = transport.send(get("/missing"));
    ASSERT_TRUE(missing) << missing.error().message;
    EXPECT_EQ(missing->status, 404);
    EXPECT_EQ(missing->body, "nope");
}

TEST_F(CurlTransportTest, PostSendsTheBodyHeadersAndUserAgent) {
    // Written by the handler before it answers and read after send() has returned, so no lock is
    // used.
    std::string body;
    std::string contentType;
    std::string userAgent;
    server.routes().Post("/api", [&](const httplib::Request& request, httplib::Response& response) {
        body = request.body;
        contentType = request.get_header_value("Content-Type");
        userAgent = request.get_header_value("User-Agent");
        response.set_content("{}", "application/json");
    });
    server.start();

    HttpRequest request = get("/api");
    request.method = HttpRequest::Method::Post;
    request.headers = {{"Content-Type", "application/json"}};
    // The padding makes the body longer than 5000 bytes while it stays valid JSON, and the
    // comparison below shows that it arrives whole.
    request.body = std::string(R"({"category":"all","pad":")") + std::string(5000, 'x') + "\"}";
    auto response = transport.send(request);
    ASSERT_TRUE(response) << response.error().message;
    EXPECT_EQ(response->status, 200);
    EXPECT_EQ(body, request.body);
    EXPECT_EQ(contentType, "application/json");
    EXPECT_EQ(userAgent, "Corvisto/" + settings::appVersion() + " (Linux)");
}

TEST_F(CurlTransportTest, RedirectsAreFollowedWithinTheLimitAndOnlyToHttp) {
    server.routes().Get("/one", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/two");
    });
    server.routes().Get("/two", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("/end");
    });
    server.routes().Get("/end", [](const httplib::Request&, httplib::Response& response) {
        response.set_content("arrived", "text/plain");
    });
    // Sends the client from HTTP to a local file. Following it would hand the file's content to
    // the caller as if the server had sent it.
    server.routes().Get("/local", [](const httplib::Request&, httplib::Response& response) {
        response.set_redirect("file:///etc/hostname");
    });
    server.start();

    auto followed = transport.send(get("/one"));
    ASSERT_TRUE(followed) << followed.error().message;
    EXPECT_EQ(followed->body, "arrived");

    // Reaching /end takes two redirects, /one to /two and /two to /end. With a limit of 1 the
    // second one fails, though the same path worked above under the default limit.
    HttpRequest limited = get("/one");
    limited.limits.maxRedirects = 1;
    auto tooMany = transport.send(limited);
    ASSERT_FALSE(tooMany);
    EXPECT_EQ(tooMany.error().domain, kTransportDomain);
    EXPECT_EQ(tooMany.error().code, CURLE_TOO_MANY_REDIRECTS);

    // The scheme check has to hold for redirect targets too, not just for the URL in the request.
    auto local = transport.send(get("/local"));
    ASSERT_FALSE(local);
    EXPECT_EQ(local.error().code, CURLE_UNSUPPORTED_PROTOCOL);
}

TEST_F(CurlTransportTest, BodiesAboveTheCapFailWithOrWithoutADeclaredLength) {
    const std::string big(50'000, 'b');
    server.routes().Get("/declared", [&](const httplib::Request&, httplib::Response& response) {
        response.set_content(big, "application/octet-stream");
    });
    // Without a Content-Length the size is unknown until the bytes arrive, so the cap must be
    // applied while receiving. With a declared length it can already be applied to the header.
    server.routes().Get("/chunked", [&](const httplib::Request&, httplib::Response& response) {
        response.set_chunked_content_provider(
            "application/octet-stream", [&](size_t offset, httplib::DataSink& sink) {
                // The offset is the number of bytes sent so far. The 50,000 bytes go out as 12
                // pieces of 4096, which is 49,152, and a last one of 848; the next call finds
                // nothing left and ends the body.
                if (offset < big.size()) {
                    sink.write(big.data() + offset, std::min<size_t>(4096, big.size() - offset));
                } else {
                    sink.done();
                }
                return true;
            });
    });
    server.start();

    for (const char* path : {"/declared", "/chunked"}) {
        HttpRequest request = get(path);
        request.limits.maxBodyBytes = 10'000;
        auto response = transport.send(request);
        ASSERT_FALSE(response) << path;
        EXPECT_EQ(response.error().domain, kTransportDomain) << path;
        EXPECT_EQ(response.error().code, CURLE_FILESIZE_EXCEEDED) << path;
        EXPECT_EQ(response.error().kind, ErrorKind::TooLarge) << path;
        EXPECT_EQ(response.error().message, "the answer is larger than 10000 bytes") << path;

        // The cap is inclusive: a body of exactly 50,000 bytes passes under a cap of 50,000.
        request.limits.maxBodyBytes = big.size();
        EXPECT_TRUE(transport.send(request)) << path << " at exactly the cap";
    }
}

TEST_F(CurlTransportTest, MissingAnswersAreTransportErrors) {
    server.routes().Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        server.stallUntilStopped(30s);
        response.set_content("late", "text/plain");
    });
    server.start();

    struct Case {
        const char* name;
        HttpRequest request;
        long code;
    };
    // Built without get() because it must not point at the running server, so it keeps the default
    // limits.
    HttpRequest refused;
    refused.url = "http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort()) + "/";
    HttpRequest timedOut = get("/stall");
    timedOut.limits.totalTimeout = 300ms;
    // Keeps the 10 s total limit of get() and adds a much shorter stall limit, so silence on the
    // line is what ends it.
    HttpRequest stalled = get("/stall");
    stalled.limits.stallTimeout = 300ms;
    // Refused for its scheme, so it does not matter whether anything listens there.
    HttpRequest otherScheme;
    otherScheme.url = "ftp://127.0.0.1/file";
    const Case cases[] = {
        {"refused", refused, CURLE_COULDNT_CONNECT},
        {"total time-out", timedOut, CURLE_OPERATION_TIMEDOUT},
        {"stalled", stalled, CURLE_OPERATION_TIMEDOUT},
        {"other scheme", otherScheme, CURLE_UNSUPPORTED_PROTOCOL},
    };
    for (const auto& testCase : cases) {
        auto response = transport.send(testCase.request);
        ASSERT_FALSE(response) << testCase.name;
        EXPECT_EQ(response.error().domain, kTransportDomain) << testCase.name;
        EXPECT_EQ(response.error().code, testCase.code)
            << testCase.name << ": " << response.error().message;
        EXPECT_FALSE(response.error().message.empty()) << testCase.name;
    }
}

/// A server that sends `chunk` bytes every `every`, with or without a declared length, until
/// `total` bytes are sent (forever when `total` is 0).
void trickle(LoopbackServer& server, const std::string& path, std::size_t chunk,
             std::chrono::milliseconds every, std::size_t total) {
    // The handler outlives this call, so the numbers are copied into it. The server is captured by
    // reference and must exist for as long as the route is served.
    server.routes().Get(path, [=, &server](const httplib::Request&, httplib::Response& response) {
        const auto provide = [=, &server](size_t offset, httplib::DataSink& sink) {
            if (total != 0 && offset >= total) {
                sink.done();
                return true;
            }
            // The wait comes before each piece, so the first bytes arrive one interval after the
            // request. It is made through the server so that stopping the server also ends an
            // endless trickle.
            server.stallUntilStopped(every);
            // The last piece is cut to what is left, and the check above guarantees that something
            // is. With a total of 600 and a chunk of 40, the body goes out as 15 equal pieces.
            const std::string bytes(total == 0 ? chunk : std::min(chunk, total - offset), 'x');
            return sink.write(bytes.data(), bytes.size());
        };
        // An endless body cannot declare a length, so it goes out chunked. A finite one declares
        // its total, which is what lets the client work out a longer deadline.
        if (total == 0) {
            response.set_chunked_content_provider("application/octet-stream", provide);
        } else {
            response.set_content_provider(
                total, "application/octet-stream",
                [provide](size_t offset, size_t, httplib::DataSink& sink) {
                    return provide(offset, sink);
                });
        }
    });
}

TEST_F(CurlTransportTest, ATrickleBelowTheMinimumRateFailsAfterOneWindow) {
    // One byte every 100 ms keeps any stall timer alive for ever.
    trickle(server, "/trickle", 1, 100ms, 0);
    server.start();
    HttpRequest request = get("/trickle");
    // The total limit is off and the stall limit is not reached, as a byte arrives every 100 ms.
    // About 10 bytes a second against a minimum of 100 leaves the rate check to end the transfer.
    request.limits.totalTimeout = 0ms;
    request.limits.stallTimeout = 1s;
    request.limits.minimumRate = 100;
    request.limits.rateWindow = 1s;

    const auto started = std::chrono::steady_clock::now();
    const auto response = transport.send(request);
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(response.error().message, "fewer than 100 bytes a second for 1000 ms");
    // One window is 1 s. The wide bound leaves room for a slow machine and still fails if the
    // transfer is left running.
    EXPECT_LT(std::chrono::steady_clock::now() - started, 5s);
}

TEST_F(CurlTransportTest, TheDeadlineGrowsWithTheDeclaredSize) {
    // 40 bytes every 100 ms: above the minimum rate, so only the deadline can end it.
    trickle(server, "/endless", 40, 100ms, 0);
    trickle(server, "/declared", 40, 100ms, 600);
    server.start();
    HttpRequest request = get("/endless");
    request.limits.totalTimeout = 0ms;
    // The trickle delivers about 400 bytes a second, twice this minimum.
    request.limits.minimumRate = 200;
    request.limits.rateWindow = 1s;
    request.limits.deadline = 1s;

    // With no declared size there is nothing to add to the base deadline, so the transfer ends
    // after 1000 ms.
    const auto endless = transport.send(request);
    ASSERT_FALSE(endless);
    EXPECT_EQ(endless.error().code, CURLE_OPERATION_TIMEDOUT);
    EXPECT_EQ(endless.error().message,
              "not finished within 1000 ms and the time its size takes at 200 bytes a second");

    // 600 bytes take 1.5 s, within 1 s plus 600 bytes at 200 bytes a second.
    request.url = server.url() + "/declared";
    // The same limits now allow 1 s plus 600 / 200 = 3 s, so 4 s in all.
    const auto declared = transport.send(request);
    ASSERT_TRUE(declared) << declared.error().message;
    EXPECT_EQ(declared->body.size(), 600u);
}

TEST_F(CurlTransportTest, RaisingTheCancelFlagStopsARunningTransfer) {
    // Fulfilled once the request has reached the handler. A promise takes one value, so this route
    // can serve a single request.
    std::promise<void> entered;
    server.routes().Get("/stall", [&](const httplib::Request&, httplib::Response& response) {
        entered.set_value();
        server.stallUntilStopped(30s);
        response.set_content("late", "text/plain");
    });
    server.start();

    auto flag = std::make_shared<std::atomic<bool>>(false);
    HttpRequest request = get("/stall");
    // Without this the 10 s from get() would be a second way for the transfer to end.
    request.limits.totalTimeout = 0ms;
    request.cancelled = flag;
    // send() blocks, so it runs on its own thread while this one raises the flag.
    auto pending = std::async(std::launch::async, [&] { return transport.send(request); });
    // Waiting for the handler makes sure that a running transfer is stopped and not one that has
    // yet to start.
    entered.get_future().wait();
    flag->store(true);
    auto response = pending.get();
    ASSERT_FALSE(response);
    EXPECT_EQ(response.error().code, CURLE_ABORTED_BY_CALLBACK);
    EXPECT_EQ(response.error().message, "the request was cancelled");
}

}  // namespace
}  // namespace corvisto
