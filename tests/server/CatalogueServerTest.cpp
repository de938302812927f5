// End to end: the real server binary on a loopback port, driven by HTTP clients.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>

#include <algorithm>
#include <atomic>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "catalogue/MockupDecoder.h"
#include "common/CatalogueServerProcess.h"
#include "common/TempDir.h"
#include "common/TestCatalogue.h"
#include "server/RawConnection.h"

namespace corvisto {
namespace {

using testing::CatalogueServerProcess;
using testing::ChildProcess;

// Written to files that must not be served, then searched for in raw answers, so a leak is noticed
// whatever the status line says.
constexpr std::string_view kSecret = "SECRET-BYTES-OUTSIDE-THE-ROOT";
constexpr auto kExitTimeout = std::chrono::seconds(30);
const httplib::Headers kNoHeaders;

// Sends `request` byte for byte (no client-side normalising of the path) and returns the whole
// answer; the request must ask the server to close the connection.
std::string rawExchange(int port, const std::string& request) {
    testing::RawConnection connection(port);
    return connection.send(request) ? connection.receiveUntilClosed(std::chrono::seconds(10))
                                    : std::string();
}

// Puts the target into the request line unchanged, so encoded dots and backslashes reach the
// server as written. Connection: close is what lets rawExchange read until the end, and the zero
// length gives methods such as PUT a complete, empty body.
std::string rawRequest(int port, std::string_view method, std::string_view target) {
    return rawExchange(port, std::string(method) + " " + std::string(target) +
                                 " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n"
                                 "Connection: close\r\n\r\n");
}

using testing::statusOf;

// Collects URLs in document order: for each mockup its thumbnail, then its layers, then its colour
// variations. A layer may have no file and is then skipped. The author's URL is left out because
// it is a web page, not a download.
std::vector<std::string> fileUrls(const MockupsResponse& catalogue) {
    std::vector<std::string> urls;
    for (const auto& mockup : catalogue.mockups) {
        urls.push_back(mockup.thumbnail.url);
        for (const auto& layer : mockup.layers) {
            if (layer->file) {
                urls.push_back(layer->file->url);
            }
        }
        for (const auto& variation : mockup.colorVariations) {
            urls.push_back(variation.file.url);
        }
    }
    return urls;
}

// Builds the string from iterators, so zero bytes inside the image are kept and it can be compared
// with a whole response body.
std::string pngText() {
    const auto& png = testing::tinyPng();
    return {png.begin(), png.end()};
}

// Gives each test its own folder, with the served root one level down so that files can lie beside
// it, and a running server process. Members are destroyed in reverse order, so m_server must stay
// declared after m_folder: the server object then goes before the folder it serves.
class CatalogueServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_root = testing::writeTestCatalogue(m_folder, "root");
        m_folder.write("secret.png", kSecret);
        m_folder.write("root/.hidden.png", kSecret);
        // The link's target is resolved from root/images, so its two steps up lead to secret.png
        // beside the root. The path looks like an ordinary image inside the root, and only
        // following the link shows that it leaves it.
        std::filesystem::create_symlink("../../secret.png", m_root / "images/escape.png");
        m_server = CatalogueServerProcess::start(m_root);
        // A fatal failure in SetUp keeps the test body from running, so the tests can use m_server
        // without checking it for null.
        ASSERT_TRUE(m_server);
    }

    // Each call makes a new client, and with it a new connection. A test that needs one connection
    // for several requests has to keep the returned object.
    httplib::Client client() const { return httplib::Client(m_server->host(), m_server->port()); }

    httplib::Result postCatalogue(const std::string& body) const {
        return client().Post("/api/mockups", body, "application/json");
    }

    std::filesystem::path secretPath() const { return m_folder.path() / "secret.png"; }

    testing::TempDir m_folder;
    std::filesystem::path m_root;
    std::unique_ptr<CatalogueServerProcess> m_server;
};

const std::string kAppRequest =
    R"({"category":"all","appVersion":"0.1.0.1","platform":"linux","deviceModel":"x86_64",)"
    R"("OSVersion":"6.1"})";

TEST_F(CatalogueServerTest, ServesACatalogueTheAppDecodesWithDownloadableAbsoluteUrls) {
    EXPECT_TRUE(m_server->url().starts_with("http://127.0.0.1:")) << "loopback by default";
    const auto answer = postCatalogue(kAppRequest);
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    EXPECT_EQ(answer->get_header_value("Content-Type"), "application/json");
    const auto catalogue = decodeMockupsResponse(answer->body);
    ASSERT_TRUE(catalogue) << catalogue.error().message;
    EXPECT_EQ(catalogue->mockups.size(), 2u);

    const auto urls = fileUrls(*catalogue);
    // Without this count a lost URL would go unnoticed, and the loop below would even pass on an
    // empty list.
    EXPECT_EQ(urls.size(), testing::testCatalogueFiles(2).size());
    const auto prefix = m_server->url() + "/images/";
    for (const auto& url : urls) {
        ASSERT_TRUE(url.starts_with(prefix)) << url;
        const auto image = client().Get(url.substr(m_server->url().size()));
        ASSERT_TRUE(image) << url;
        EXPECT_EQ(image->status, 200) << url;
        EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(image->body, pngText()) << url;
    }
}

TEST_F(CatalogueServerTest, PublicUrlReplacesTheListeningUrl) {
    // A second server on the same root. The request still goes to its real host and port, and only
    // the URLs inside the answer use the public address, whose /corvisto path must be kept in
    // front of /images.
    const auto behindProxy =
        CatalogueServerProcess::start(m_root, {"--public-url", "https://cdn.example.com/corvisto"});
    ASSERT_TRUE(behindProxy);
    const auto answer = httplib::Client(behindProxy->host(), behindProxy->port())
                            .Post("/api/mockups", "{}", "application/json");
    ASSERT_TRUE(answer);
    const auto catalogue = decodeMockupsResponse(answer->body);
    ASSERT_TRUE(catalogue) << catalogue.error().message;
    for (const auto& url : fileUrls(*catalogue)) {
        EXPECT_TRUE(url.starts_with("https://cdn.example.com/corvisto/images/mockup-")) << url;
    }
}

TEST_F(CatalogueServerTest, OtherMethodsOnTheCatalogueAnswer405) {
    for (const char* method : {"GET", "HEAD", "PUT", "DELETE", "PATCH", "OPTIONS"}) {
        const auto answer = rawRequest(m_server->port(), method, "/api/mockups");
        EXPECT_EQ(statusOf(answer), 405) << method;
        // The line breaks on both sides make this match the complete header line, so a list such
        // as "POST, GET" would fail. The header is required on the HEAD answer too.
        EXPECT_NE(answer.find("\r\nAllow: POST\r\n"), std::string::npos) << method;
    }
}

TEST_F(CatalogueServerTest, BodiesThatAreNotAJsonObjectAnswer400WithAShortText) {
    // Covers an empty body, valid JSON of other types, a cut-off object, a second value after a
    // complete one, and a string holding a byte that is not valid UTF-8. The last two fail if the
    // parser stops early or skips the encoding check.
    for (const std::string& body : std::vector<std::string>{
             "", "[]", "\"all\"", "42", "null", "{", "{\"a\":1} {}", "{\"category\":\"\xff\"}"}) {
        const auto answer = postCatalogue(body);
        ASSERT_TRUE(answer) << body;
        EXPECT_EQ(answer->status, 400) << body;
        EXPECT_EQ(answer->body, "the request body must be a JSON object\n");
        EXPECT_EQ(answer->get_header_value("Content-Type"), "text/plain; charset=utf-8");
    }
}

TEST_F(CatalogueServerTest, OversizedRequestsAreRefusedAndTheServerCarriesOn) {
    // The body is a well-formed JSON object of 102414 bytes, so its size is the only ground for
    // refusing it and the answer must be 413, not 400.
    const auto bigBody = "{\"padding\":\"" + std::string(100 * 1024, 'x') + "\"}";
    const auto big = postCatalogue(bigBody);
    ASSERT_TRUE(big);
    EXPECT_EQ(big->status, 413);

    const auto longTarget = rawRequest(m_server->port(), "GET", "/" + std::string(10000, 'a'));
    // Any 4xx will do for a target that is too long, but a 5xx would mean that the server treats
    // the client's mistake as its own failure.
    EXPECT_GE(statusOf(longTarget), 400);
    EXPECT_LT(statusOf(longTarget), 500);

    const auto after = postCatalogue("{}");
    ASSERT_TRUE(after);
    EXPECT_EQ(after->status, 200);
}

TEST_F(CatalogueServerTest, ImagesCarryValidatorsAndAnswerConditionalRequests) {
    const std::string path = "/images/mockup-1-frame.png";
    const auto first = client().Get(path);
    ASSERT_TRUE(first);
    ASSERT_EQ(first->status, 200);
    const auto etag = first->get_header_value("ETag");
    const auto lastModified = first->get_header_value("Last-Modified");
    EXPECT_FALSE(etag.empty());
    EXPECT_FALSE(lastModified.empty());
    EXPECT_EQ(first->get_header_value("Cache-Control"), "public, max-age=3600");

    struct Case {
        httplib::Headers headers;
        int status;
    };
    // The validators come from the first answer, so the cases do not depend on how they are built.
    // The 1994 date is older than the file just written, which makes the copy stale and calls for
    // a full answer.
    for (const auto& [headers, status] :
         {Case{{{"If-None-Match", etag}}, 304}, Case{{{"If-None-Match", "\"other\""}}, 200},
          Case{{{"If-Modified-Since", lastModified}}, 304},
          Case{{{"If-Modified-Since", "Sun, 06 Nov 1994 08:49:37 GMT"}}, 200}}) {
        const auto answer = client().Get(path, headers);
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status) << headers.begin()->second;
        // A 304 carries no body, yet must repeat the ETag, which the next check covers for both
        // statuses.
        EXPECT_EQ(answer->body, status == 304 ? "" : pngText());
        EXPECT_EQ(answer->get_header_value("ETag"), etag);
    }

    const auto head = client().Head(path);
    ASSERT_TRUE(head);
    EXPECT_EQ(head->status, 200);
    EXPECT_TRUE(head->body.empty());
    // HEAD has to announce the length that GET would send, although no body follows.
    EXPECT_EQ(head->get_header_value("Content-Length"), std::to_string(pngText().size()));

    // A replaced file no longer matches the tag that a client cached.
    m_folder.write("root" + path, "a new version of the frame");
    // The server was already running when the file was rewritten, so it has to look at the file
    // again for each request and not answer from what it saw earlier.
    const auto replaced = client().Get(path, {{"If-None-Match", etag}});
    ASSERT_TRUE(replaced);
    EXPECT_EQ(replaced->status, 200);
    EXPECT_EQ(replaced->body, "a new version of the frame");
}

TEST_F(CatalogueServerTest, RangesAnswerTheirPartOr416) {
    const std::string path = "/images/ten-bytes.png";
    // Each digit equals its own offset, so a body shows directly which bytes were sent: "234" is
    // bytes 2 to 4.
    m_folder.write("root" + path, "0123456789");
    const auto etag = client().Get(path)->get_header_value("ETag");
    struct Case {
        httplib::Headers headers;
        int status;
        std::string body;
        std::string contentRange;
    };
    // An end past the file is clipped, so 8-1000 gives bytes 8-9, and -2 means the last two bytes.
    // A start at or beyond the size of 10 gives 416, as does an empty suffix; the huge offsets do
    // not fit in 32 bits and must not wrap round into the file. A reversed range or an unknown
    // unit is ignored and the whole file is sent, as it is when If-Range names another version.
    for (const auto& [headers, status, body, contentRange] : {
             Case{{{"Range", "bytes=2-4"}}, 206, "234", "bytes 2-4/10"},
             Case{{{"Range", "bytes=7-"}}, 206, "789", "bytes 7-9/10"},
             Case{{{"Range", "bytes=-2"}}, 206, "89", "bytes 8-9/10"},
             Case{{{"Range", "bytes=8-1000"}}, 206, "89", "bytes 8-9/10"},
             Case{{{"Range", "bytes=10-"}}, 416, "range not satisfiable\n", "bytes */10"},
             Case{{{"Range", "bytes=100000000000-100000000001"}},
                  416,
                  "range not satisfiable\n",
                  "bytes */10"},
             Case{{{"Range", "bytes=-0"}}, 416, "range not satisfiable\n", "bytes */10"},
             Case{{{"Range", "bytes=4-2"}}, 200, "0123456789", ""},
             Case{{{"Range", "lines=1-2"}}, 200, "0123456789", ""},
             Case{{{"Range", "bytes=2-4"}, {"If-Range", etag}}, 206, "234", "bytes 2-4/10"},
             Case{{{"Range", "bytes=2-4"}, {"If-Range", "\"older\""}}, 200, "0123456789", ""},
         }) {
        const auto answer = client().Get(path, headers);
        ASSERT_TRUE(answer);
        const auto& range = headers.find("Range")->second;
        EXPECT_EQ(answer->status, status) << range;
        EXPECT_EQ(answer->body, body) << range;
        // A missing header reads as an empty string, so the cases with an empty contentRange also
        // require that a full answer has no Content-Range.
        EXPECT_EQ(answer->get_header_value("Content-Range"), contentRange) << range;
        EXPECT_EQ(answer->get_header_value("Content-Length"), std::to_string(body.size()));
    }
}

TEST_F(CatalogueServerTest, EveryTraversalFormAnswers404AndRevealsNothing) {
    const auto secret = secretPath().string();
    // The forms differ in when the dots or slashes appear: at once, after one decoding, or only
    // after a wrong second one, as %252e first becomes %2e. Others use the absolute path, a full
    // URL, the link out of the root, a hidden file or an encoded zero byte. catalogue.json is
    // inside the root but is still not available as a file.
    const std::vector<std::string> targets{"/../secret.png",
                                           "/images/../../secret.png",
                                           "/%2e%2e/secret.png",
                                           "/%2E%2E/secret.png",
                                           "/images/%2e%2e/%2e%2e/secret.png",
                                           "/%2e%2e%2fsecret.png",
                                           "/images/..%2f..%2fsecret.png",
                                           "/.%2e/secret.png",
                                           "/%252e%252e/secret.png",
                                           "/images/..\\..\\secret.png",
                                           "/" + secret,
                                           secret,
                                           "/%2f" + secret.substr(1),
                                           "http://127.0.0.1/../secret.png",
                                           "/images/escape.png",
                                           "/.hidden.png",
                                           "/catalogue.json",
                                           "/images/mockup-1-frame.png%00/../../../secret.png"};
    for (const auto& target : targets) {
        // HEAD is tried as well, because a 200 there would reveal that a file exists even though
        // no content is sent.
        for (const char* method : {"GET", "HEAD"}) {
            const auto answer = rawRequest(m_server->port(), method, target);
            EXPECT_EQ(statusOf(answer), 404) << method << " " << target;
            EXPECT_EQ(answer.find(kSecret), std::string::npos) << method << " " << target;
        }
    }
}

TEST_F(CatalogueServerTest, LogsOneLinePerRequest) {
    ASSERT_TRUE(postCatalogue("{}"));
    ASSERT_TRUE(client().Get("/images/mockup-2-mask.png"));
    ASSERT_TRUE(client().Get("/images/absent.png"));
    // The log is read only after the server has stopped, so lines still being written by its
    // workers are not missed.
    ASSERT_TRUE(m_server->stop());

    const auto log = m_server->process().standardError();
    std::vector<std::string> requests;
    std::istringstream lines(log);
    for (std::string text; std::getline(lines, text);) {
        // "METHOD PATH STATUS BYTES 0.123ms"; other lines are start-up and stop notes.
        std::istringstream fields(text);
        std::string method, path, status, bytes, duration, rest;
        // Accepts exactly five fields: the attempt to read a sixth must fail, the byte count must
        // be all digits and the duration must end in ms. Bytes and duration are then dropped,
        // because the duration differs from run to run.
        if (fields >> method >> path >> status >> bytes >> duration && !(fields >> rest) &&
            duration.ends_with("ms") &&
            bytes.find_first_not_of("0123456789") == std::string::npos) {
            requests.push_back(method + " " + path + " " + status);
        }
    }
    // Worker threads log as they finish, so lines need not come in request order.
    std::sort(requests.begin(), requests.end());
    EXPECT_EQ(requests, (std::vector<std::string>{"GET /images/absent.png 404",
                                                  "GET /images/mockup-2-mask.png 200",
                                                  "POST /api/mockups 200"}))
        << log;
    EXPECT_NE(log.find("GET /images/mockup-2-mask.png 200 " + std::to_string(pngText().size())),
              std::string::npos)
        << log;
}

TEST_F(CatalogueServerTest, ServesManyClientsAtOnceWhileSilentClientsHoldConnections) {
    // Connections that never send a request must not starve the others.
    std::vector<testing::RawConnection> silent;
    // These stay open until the test ends, so a server that ties a worker to each connection has
    // four fewer for the clients below.
    for (int i = 0; i < 4; ++i) {
        silent.emplace_back(m_server->port());
        ASSERT_TRUE(silent.back().isConnected());
    }
    const auto expectedCatalogue = postCatalogue("{}");
    ASSERT_TRUE(expectedCatalogue);

    constexpr int kClients = 16;
    constexpr int kRequestsEach = 20;
    std::atomic<int> good{0};
    std::vector<std::thread> clients;
    for (int c = 0; c < kClients; ++c) {
        clients.emplace_back([&, c] {
            auto connection = client();
            for (int r = 0; r < kRequestsEach; ++r) {
                // Odd and even clients start on different kinds and then alternate: client 0
                // begins with a POST and client 1 with a GET. Both routes are thus likely to be
                // busy at the same time.
                const bool post = (r + c) % 2 == 0;
                const auto answer = post ? connection.Post("/api/mockups", "{}", "application/json")
                                         : connection.Get("/images/mockup-1-thumbnail.png");
                // pngText() returns a temporary, so the conditional yields a new string in both
                // cases, and binding it to a const reference keeps it alive for the rest of the
                // iteration.
                const auto& expected = post ? expectedCatalogue->body : pngText();
                // The threads only count successes. A failed connection, a wrong status and a
                // mixed-up body all leave the total short of 16 * 20 = 320.
                if (answer && answer->status == 200 && answer->body == expected) {
                    ++good;
                }
            }
        });
    }
    for (auto& thread : clients) {
        // Joining comes before the total is read, and before the locals that the threads captured
        // by reference go away.
        thread.join();
    }
    EXPECT_EQ(good, kClients * kRequestsEach);
}

// Adds the parameter through WithParamInterface because the fixture already derives from Test;
// TestWithParam would bring in a second Test base.
class StopSignal : public CatalogueServerTest, public ::testing::WithParamInterface<int> {};

TEST_P(StopSignal, StopsCleanlyWithAnOpenConnection) {
    auto keptAlive = client();
    // Keep-alive leaves the connection open after the answer, so the server has an idle client at
    // the moment the signal arrives.
    keptAlive.set_keep_alive(true);
    ASSERT_TRUE(keptAlive.Get("/images/mockup-1-frame.png"));

    m_server->process().sendSignal(GetParam());
    const auto exit = m_server->process().wait(kExitTimeout);
    ASSERT_TRUE(exit) << "still running";
    EXPECT_EQ(exit->code, 0);
    // Both signals end a process by default. Exit code 0 with no signal recorded shows that the
    // server caught it and finished by itself.
    EXPECT_FALSE(exit->signal);
    EXPECT_NE(m_server->process().standardError().find("stopping\n"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& test) { return test.param == SIGTERM ? "TERM" : "INT"; });

// Runs the server to its end and returns how it ended.
struct Finished {
    ChildProcess::Exit exit;
    std::string standardOutput;
    std::string standardError;
};

// Waits for the exit before reading the output. Failures are recorded with EXPECT, since the
// function returns a value, so after a failed start or a time-out the caller goes on with default
// values.
Finished runToEnd(const std::vector<std::string>& args) {
    auto process = ChildProcess::start(CatalogueServerProcess::binary(), args);
    EXPECT_TRUE(process);
    if (!process) {
        return {};
    }
    const auto exit = process->wait(kExitTimeout);
    EXPECT_TRUE(exit) << "still running";
    return {exit.value_or(ChildProcess::Exit{}), process->standardOutput(),
            process->standardError()};
}

TEST(CatalogueServerStart, ABrokenCatalogueStopsItWithTheDecodersMessage) {
    auto noZIndex = nlohmann::json::parse(testing::testCatalogueJson(2));
    // The fault is in the second mockup, so a start-up check that looked only at the first would
    // let it through.
    noZIndex["mockups"][1]["layers"][0].erase("zIndex");
    auto wrongFlag = nlohmann::json::parse(testing::testCatalogueJson(1));
    wrongFlag["mockups"][0]["isTransparent"] = 1;
    for (const std::string& catalogue : {std::string("{}"), std::string("not json"), std::string(),
                                         noZIndex.dump(), wrongFlag.dump()}) {
        testing::TempDir folder;
        testing::writeTestCatalogue(folder);
        // Replaces only the catalogue in an otherwise complete folder, which leaves its content as
        // the one reason for the server to stop.
        folder.write("catalogue.json", catalogue);
        const auto decoderError = decodeMockupsResponse(catalogue).error().message;

        // Port 0 lets the system choose a free port, so a port already in use cannot be the cause
        // of the exit.
        const auto finished = runToEnd({"--root", folder.path().string(), "--port", "0"});
        EXPECT_EQ(finished.exit.code, 1) << catalogue;
        EXPECT_EQ(finished.standardOutput, "") << "it must never listen";
        EXPECT_NE(finished.standardError.find(decoderError), std::string::npos)
            << finished.standardError << "\nshould contain: " << decoderError;
    }
}

TEST(CatalogueServerStart, OtherStartFailuresExitNonZeroWithAReason) {
    testing::TempDir folder;
    const auto root = testing::writeTestCatalogue(folder, "root");
    folder.write("empty/readme.txt", "no catalogue here");
    // Has to stay alive through the loop, because one case tries to listen on the port it holds.
    const auto running = CatalogueServerProcess::start(root);
    ASSERT_TRUE(running);

    struct Case {
        std::vector<std::string> args;
        int code;
        std::string message;
    };
    // Exit code 1 stands for a start that failed with usable arguments, and 2 for a command line
    // without the required --root, which prints the usage text.
    for (const auto& [args, code, message] :
         {Case{{"--root", (folder.path() / "absent").string()}, 1, "not a folder"},
          Case{{"--root", (folder.path() / "empty").string(), "--port", "0"},
               1,
               "cannot read " + (folder.path() / "empty" / "catalogue.json").string()},
          Case{{"--root", root.string(), "--port", std::to_string(running->port())},
               1,
               "cannot listen on " + running->url()},
          Case{{"--port", "0"}, 2, "usage: corvisto-catalogue-server --root DIR"}}) {
        const auto finished = runToEnd(args);
        EXPECT_EQ(finished.exit.code, code) << message;
        EXPECT_NE(finished.standardError.find(message), std::string::npos)
            << finished.standardError << "\nshould contain: " << message;
    }
}

}  // namespace
}  // namespace corvisto
