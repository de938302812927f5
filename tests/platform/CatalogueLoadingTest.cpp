/*
 * Runs CVHelper's catalogue fetch against an HTTP service on loopback and checks the mockups or
 * error handed back, the telemetry lines written and the request that arrived. A test picks the
 * next answer with answer(), fetches with options(), then reads the log through signals(). The
 * route handler runs on a server thread, so m_mutex guards the answer fields and the recorded
 * requests. SetUp registers the route, starts the server and installs the telemetry client, and
 * TearDown takes that client out again.
 */
#include <curl/curl.h>
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "common/LoopbackServer.h"
#include "common/TempDir.h"
#include "platform/CurlTransport.h"
#include "platform/DeviceInfo.h"
#include "platform/Settings.h"
#include "platform/Telemetry.h"
#include "render/CatalogueLoading.h"

namespace corvisto {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Builds a record the decoder accepts, so a test can break one field and know that this field
// caused the failure. The id also shapes the title and the file name: "b" gives "Mockup b" and
// "b-frame".
json mockupRecord(const std::string& id) {
    const json file = {{"name", id + "-frame"}, {"url", "http://images.test/" + id + ".png"}};
    // The extra braces around the layer make nlohmann read it as an array holding one object. With
    // one pair fewer the layer's fields would form an object, and ["layers"][0] would no longer
    // reach a layer.
    return {{"title", "Mockup " + id},
            {"source", "test"},
            {"tags", json::array()},
            {"layers", {{{"id", "frame"}, {"layerType", "FRAME"}, {"zIndex", 0}, {"file", file}}}},
            {"thumbnail", file},
            {"category", "smartphone"},
            {"id", id},
            {"isTransparent", false},
            {"reflectionPosition", 0},
            {"colorVariations", json::array()}};
}

/// A catalogue service on loopback whose next answer each test chooses, with the usage
/// signals of the process going to a log the test reads.
class CatalogueLoadingTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.routes().Post("/api/mockups",
                             [this](const httplib::Request& request, httplib::Response& response) {
                                 // The lock is held until the handler returns, also through the
                                 // stall. A test that turns m_stall on must therefore not call
                                 // answer() or read m_requests while that request is still in the
                                 // handler.
                                 std::lock_guard lock(m_mutex);
                                 m_requests.push_back(request);
                                 if (m_stall) {
                                     server.stallUntilStopped(30s);
                                 }
                                 response.status = m_status;
                                 response.set_content(m_body, "application/json");
                             });
        server.start();
        TelemetryConfig config;
        config.appId = "test";
        config.logFile = dir.path() / "signals.jsonl";
        m_signals = std::make_shared<TelemetryClient>(config);
        Telemetry::install(m_signals);
    }
    // The client is installed for the process, so it is taken out here to keep later tests from
    // logging into this fixture's folder.
    void TearDown() override { Telemetry::install(nullptr); }

    void answer(int status, std::string body) {
        std::lock_guard lock(m_mutex);
        m_status = status;
        m_body = std::move(body);
    }

    CatalogueClientOptions options() const {
        CatalogueClientOptions chosen;
        chosen.baseUrl = server.url();
        chosen.transport = transport;
        chosen.timeout = 5s;
        chosen.maxBodyBytes = 1 << 20;
        return chosen;
    }

    // Returns the log lines written since SetUp, not just the newest, so callers compare counts.
    // The flush comes first because the file is read directly and would otherwise lack signals the
    // client still holds.
    std::vector<json> signals() {
        m_signals->flush();
        std::vector<json> lines;
        std::ifstream file(dir.path() / "signals.jsonl");
        for (std::string line; std::getline(file, line);) {
            lines.push_back(json::parse(line));
        }
        return lines;
    }

    testing::TempDir dir;
    std::shared_ptr<HttpTransport> transport = std::make_shared<CurlTransport>();
    std::mutex m_mutex;
    std::vector<httplib::Request> m_requests;
    int m_status = 200;
    std::string m_body = R"({"mockups": []})";
    bool m_stall = false;
    std::shared_ptr<TelemetryClient> m_signals;
    // Declared last and so destroyed first, while the mutex, the answer fields and the request
    // list that its handler uses still exist.
    testing::LoopbackServer server;
};

TEST_F(CatalogueLoadingTest, AnswersMapToMockupsOrErrorsWithTheirSignals) {
    // A record that is complete except for the zIndex of its one layer. Paired with a good record
    // below, it shows that one bad record fails the whole answer instead of being dropped.
    const json malformed = [] {
        auto record = mockupRecord("m2");
        record["layers"][0].erase("zIndex");
        return record;
    }();
    // An empty code expects success, an empty message leaves the text unchecked, and an empty
    // signal expects no new log line.
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::optional<long> code;  // none: success
        std::optional<std::string> message;
        std::optional<json> signal;
    };
    // Any 200 answer that cannot be decoded expects code 45 and a parse signal; other statuses
    // expect code 500 with the body as the message, whatever the status was. In the last case the
    // bytes FF and FE each become one replacement character, EF BF BD. nlohmann's dump throws on
    // invalid UTF-8 by default, so such text has to be repaired before it can be logged as JSON.
    const Case cases[] = {
        {"empty object", 200, "{}", 45, std::nullopt, json{{"signal", "parse_mockups_error"}}},
        {"empty list", 200, R"({"mockups": []})", std::nullopt, std::nullopt, std::nullopt},
        {"service unavailable", 503, "Service Unavailable", 500, "Service Unavailable",
         json{{"signal", "load_mockups_error"},
              {"parameters", {{"statusCode", "503"}, {"error", "Service Unavailable"}}}}},
        {"not found, no body", 404, "", 500, "",
         json{{"signal", "load_mockups_error"},
              {"parameters", {{"statusCode", "404"}, {"error", ""}}}}},
        {"one malformed record", 200, json{{"mockups", {mockupRecord("m1"), malformed}}}.dump(), 45,
         std::nullopt, json{{"signal", "parse_mockups_error"}}},
        {"invalid UTF-8", 500, "bad \xFF\xFE body", 500, "bad \xEF\xBF\xBD\xEF\xBF\xBD body",
         json{{"signal", "load_mockups_error"},
              {"parameters",
               {{"statusCode", "500"}, {"error", "bad \xEF\xBF\xBD\xEF\xBF\xBD body"}}}}},
    };
    // The log grows over the cases: 1 line after the empty object, still 1 after the empty list,
    // then 2, 3, 4 and 5. The success path can skip the update at the end of the loop because it
    // added no line.
    std::size_t signalsSoFar = 0;
    for (const auto& testCase : cases) {
        answer(testCase.status, testCase.body);
        const auto result = CVHelper::fetchMockups("all", options());
        const auto logged = signals();
        // An assertion that ends the test, since logged.back() further down needs at least one
        // line.
        ASSERT_EQ(logged.size(), signalsSoFar + (testCase.signal ? 1 : 0)) << testCase.name;
        if (!testCase.code) {
            ASSERT_TRUE(result) << testCase.name << ": " << result.error().message;
            EXPECT_TRUE(result->empty()) << testCase.name;
            continue;
        }
        ASSERT_FALSE(result) << testCase.name;
        EXPECT_EQ(result.error().domain, "corvisto_domain") << testCase.name;
        EXPECT_EQ(result.error().code, *testCase.code) << testCase.name;
        if (testCase.message) {
            EXPECT_EQ(result.error().message, *testCase.message) << testCase.name;
        }
        const auto& signal = logged.back();
        EXPECT_EQ(signal["signal"], (*testCase.signal)["signal"]) << testCase.name;
        // The decoder's wording is not fixed by the table, so the signal is compared with the
        // returned message and not with a literal.
        if (testCase.code == 45) {
            // The decoder's description travels both as the message and in the signal.
            EXPECT_FALSE(result.error().message.empty()) << testCase.name;
            EXPECT_EQ(signal["parameters"], json({{"error", result.error().message}}))
                << testCase.name;
        } else {
            EXPECT_EQ(signal["parameters"], (*testCase.signal)["parameters"]) << testCase.name;
        }
        signalsSoFar = logged.size();
    }
}

TEST_F(CatalogueLoadingTest, MockupsComeBackInServiceOrder) {
    answer(200, json{{"mockups", {mockupRecord("b"), mockupRecord("a"), mockupRecord("c")}},
                     {"count", 3}}
                    .dump());
    // loadMockups delivers the same result through a future. The ids are sent as b, a, c so that
    // sorting by id would show up as a changed order.
    auto pending = CVHelper::loadMockups("all", options());
    const auto result = pending.get();
    ASSERT_TRUE(result) << result.error().message;
    ASSERT_EQ(result->size(), 3u);
    EXPECT_EQ((*result)[0].id, "b");
    EXPECT_EQ((*result)[1].id, "a");
    EXPECT_EQ((*result)[2].id, "c");
    EXPECT_TRUE(signals().empty());
}

TEST_F(CatalogueLoadingTest, TheRequestDescribesTheAppAndTheMachine) {
    auto chosen = options();
    chosen.baseUrl += "/";  // a trailing slash makes no double slash
    ASSERT_TRUE(CVHelper::fetchMockups("all", chosen));

    // The handler appends to m_requests on a server thread, so the list is read under the same
    // lock.
    std::lock_guard lock(m_mutex);
    ASSERT_EQ(m_requests.size(), 1u);
    const auto& request = m_requests[0];
    EXPECT_EQ(request.get_header_value("Content-Type"), "application/json");
    const auto body = json::parse(request.body);
    // The whole object is compared, so an extra or a missing field fails as well. The order of
    // keys does not matter, because nlohmann's default object type sorts them.
    EXPECT_EQ(body, json({{"category", "all"},
                          {"appVersion", settings::appVersionText()},
                          {"platform", "linux"},
                          {"deviceModel", deviceModel()},
                          {"OSVersion", osVersion()}}));
}

TEST_F(CatalogueLoadingTest, TransportFailuresPassUnchangedWithoutSignals) {
    auto refused = options();
    // The port has no listener, so the connection fails before any HTTP status exists.
    refused.baseUrl = "http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort());
    const auto notConnected = CVHelper::fetchMockups("all", refused);
    ASSERT_FALSE(notConnected);
    EXPECT_EQ(notConnected.error().domain, kTransportDomain);
    EXPECT_EQ(notConnected.error().code, CURLE_COULDNT_CONNECT);

    {
        std::lock_guard lock(m_mutex);
        // Set under the lock and released before the request, because the handler needs the same
        // mutex.
        m_stall = true;
    }
    auto impatient = options();
    // The client gives up after 300 ms, well before the 30 s stall could end and produce an
    // answer.
    impatient.timeout = 300ms;
    const auto timedOut = CVHelper::loadMockups("all", impatient).get();
    ASSERT_FALSE(timedOut);
    EXPECT_EQ(timedOut.error().domain, kTransportDomain);
    EXPECT_EQ(timedOut.error().code, CURLE_OPERATION_TIMEDOUT);

    // Checked once for both failures: load_mockups_error is for answers with a bad status, and
    // here no answer came.
    EXPECT_TRUE(signals().empty());
}

}  // namespace
}  // namespace corvisto
