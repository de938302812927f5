/*
 * Feeds signals to TelemetryClient, directly or through the process-wide Telemetry entry point,
 * and checks both outlets: a log file with one JSON object per line and, when an endpoint is
 * configured, batched POSTs to a loopback server. Tests flush before they read the log, and wait
 * on a promise to learn that a request has arrived. Where order is not guaranteed, they sort
 * before comparing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <future>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>

#include "common/LoopbackServer.h"
#include "common/TempDir.h"
#include "platform/CurlTransport.h"
#include "platform/Telemetry.h"

namespace corvisto {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;

// Parses each line on its own, so a cut-off or interleaved line throws and fails the test. A log
// that cannot be opened gives an empty list.
std::vector<json> readLog(const std::filesystem::path& path) {
    std::vector<json> lines;
    std::ifstream file(path);
    for (std::string line; std::getline(file, line);) {
        lines.push_back(json::parse(line));
    }
    return lines;
}

class TelemetryTest : public ::testing::Test {
protected:
    // Sets no endpoint: tests that want delivery add an endpoint and a transport to their own
    // copy.
    TelemetryConfig config() const {
        TelemetryConfig chosen;
        chosen.appId = "test-app";
        chosen.logFile = logFile;
        return chosen;
    }

    testing::TempDir dir;
    std::filesystem::path logFile = dir.path() / "state" / "signals.jsonl";
};

TEST_F(TelemetryTest, EachSignalIsOneJsonLineAndEmptyParametersAreLeftOut) {
    TelemetryClient client(config());
    client.send("view_info", {});
    // The byte FF never occurs in valid UTF-8, and JSON text has to be valid. The log is expected
    // to hold the replacement character U+FFFD instead, encoded as EF BF BD.
    client.send("load_mockups_error", {{"statusCode", "503"}, {"error", "bad \xFF body"}});
    client.flush();

    const auto lines = readLog(logFile);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["signal"], "view_info");
    EXPECT_EQ(lines[0]["appId"], "test-app");
    EXPECT_FALSE(lines[0].contains("parameters"));
    EXPECT_TRUE(lines[0]["time"].get<std::string>().ends_with("Z"));
    EXPECT_EQ(lines[1]["signal"], "load_mockups_error");
    EXPECT_EQ(lines[1]["parameters"],
              json({{"statusCode", "503"}, {"error", "bad \xEF\xBF\xBD body"}}));
}

TEST_F(TelemetryTest, SignalsFromManyThreadsAllArriveInSomeOrder) {
    TelemetryClient client(config());
    std::vector<std::string> expected;
    std::vector<std::thread> senders;
    for (int thread = 0; thread < 8; ++thread) {
        for (int index = 0; index < 50; ++index) {
            // Texts such as "3-17" make all 400 signals distinct, so comparing the sorted lists
            // reveals lost signals as well as doubled ones.
            expected.push_back(std::to_string(thread) + "-" + std::to_string(index));
        }
        senders.emplace_back([&client, thread] {
            for (int index = 0; index < 50; ++index) {
                client.send("tick", {{"n", std::to_string(thread) + "-" + std::to_string(index)}});
            }
        });
    }
    for (auto& sender : senders) {
        sender.join();
    }
    client.flush();

    std::vector<std::string> logged;
    for (const auto& line : readLog(logFile)) {
        logged.push_back(line["parameters"]["n"]);
    }
    std::sort(expected.begin(), expected.end());
    std::sort(logged.begin(), logged.end());
    EXPECT_EQ(logged, expected);
}

TEST_F(TelemetryTest, TheEntryPointFeedsTheInstalledClient) {
    Telemetry::send("before_start_up");  // no client yet: dropped, no failure
    auto client = std::make_shared<TelemetryClient>(config());
    // install hands back the client it replaces: nothing the first time, and this client when it
    // is taken out below.
    EXPECT_EQ(Telemetry::install(client), nullptr);
    Telemetry::send("show_intro");
    Telemetry::send("view_mockup", {{"mockupId", "m1"}, {"title", "iPhone 14"}});
    client->flush();
    EXPECT_EQ(Telemetry::install(nullptr), client);
    Telemetry::send("after_shut_down");

    const auto lines = readLog(logFile);
    ASSERT_EQ(lines.size(), 2u);
    std::vector<std::string> names = {lines[0]["signal"], lines[1]["signal"]};
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"show_intro", "view_mockup"}));
}

TEST_F(TelemetryTest, BatchesArePostedToTheEndpoint) {
    std::mutex mutex;
    std::vector<json> bodies;
    std::size_t received = 0;
    std::promise<void> allReceived;
    testing::LoopbackServer server;  // stopped before what its handler uses goes
    server.routes().Post("/signals", [&](const httplib::Request& request, httplib::Response&) {
        std::lock_guard lock(mutex);
        bodies.push_back(json::parse(request.body));
        // Counts signals rather than requests, since the split into batches may vary. With at most
        // 3 in a batch, 7 signals need at least three requests. The promise is fulfilled only at
        // exactly 7, because a second set_value would throw.
        received += bodies.back()["signals"].size();
        if (received == 7) {
            allReceived.set_value();
        }
    });
    server.start();
    auto chosen = config();
    chosen.endpoint = server.url() + "/signals";
    chosen.transport = std::make_shared<CurlTransport>();
    chosen.batchSize = 3;
    // Declared after the server, so it is destroyed first, while the server still exists.
    TelemetryClient client(chosen);
    for (int index = 0; index < 7; ++index) {
        client.send("tick", {{"n", std::to_string(index)}});
    }
    ASSERT_EQ(allReceived.get_future().wait_for(20s), std::future_status::ready);

    // The handler fulfils the promise while holding the mutex, so locking here waits until it has
    // finished with the shared data.
    std::lock_guard lock(mutex);
    std::vector<std::string> numbers;
    for (const auto& body : bodies) {
        EXPECT_EQ(body["appId"], "test-app");
        EXPECT_LE(body["signals"].size(), 3u);
        for (const auto& signal : body["signals"]) {
            EXPECT_EQ(signal["signal"], "tick");
            numbers.push_back(signal["parameters"]["n"]);
        }
    }
    std::sort(numbers.begin(), numbers.end());
    EXPECT_EQ(numbers, (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"}));
}

TEST_F(TelemetryTest, AnUnreachableEndpointNeverHoldsUpCallersOrTheLog) {
    auto refusing = config();
    refusing.endpoint = "http://127.0.0.1:" + std::to_string(testing::unusedLoopbackPort()) + "/";
    refusing.transport = std::make_shared<CurlTransport>();
    {
        TelemetryClient client(refusing);
        for (int index = 0; index < 5; ++index) {
            client.send("tick", {});
        }
        // Flushing covers the log, not delivery: all five lines must be there although no request
        // can succeed.
        client.flush();
        EXPECT_EQ(readLog(logFile).size(), 5u);
    }

    // A service that takes the first delivery and never answers while the app keeps going.
    std::promise<void> entered;
    testing::LoopbackServer server;
    server.routes().Post("/signals", [&](const httplib::Request&, httplib::Response& response) {
        entered.set_value();
        server.stallUntilStopped(60s);
        response.status = 503;
    });
    server.start();
    auto stalled = config();
    stalled.endpoint = server.url() + "/signals";
    stalled.transport = std::make_shared<CurlTransport>();
    // As long as the handler's stall, so that the request is not given up early. The hour between
    // retries likewise far outlasts the test.
    stalled.deliveryLimits.totalTimeout = 60s;
    stalled.maxPending = 100;
    stalled.retryDelay = 1h;
    TelemetryClient client(stalled);
    client.send("first", {});
    // Waits until the handler holds the first request, so the thousand signals below are sent
    // while a delivery is stuck.
    entered.get_future().wait();
    for (int index = 0; index < 1000; ++index) {
        client.send("meanwhile", {{"n", std::to_string(index)}});
    }
    client.flush();
    // Both clients append to the same log: 5 lines from the first, then "first" and 1000 more from
    // the second. The limit of 100 bounds only what awaits delivery, so the log still gets every
    // signal.
    EXPECT_EQ(readLog(logFile).size(), 5u + 1001u);
    EXPECT_LE(client.undelivered(), 100u) << "undelivered signals are bounded";
}

}  // namespace
}  // namespace corvisto
