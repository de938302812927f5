// End to end: the real server binary against clients that stall, flood or never finish.
#include <gtest/gtest.h>
#include <signal.h>

#include <atomic>
#include <thread>

#include "common/CatalogueServerProcess.h"
#include "common/TempDir.h"
#include "common/TestCatalogue.h"
#include "server/RawConnection.h"

namespace corvisto {
namespace {

using namespace std::chrono_literals;
using testing::CatalogueServerProcess;
using testing::RawConnection;

constexpr const char* kImage = "/images/mockup-1-frame.png";
// Slow clients come from a loopback address of their own, as separate hosts would.
constexpr const char* kSlowClientAddress = "127.0.0.2";
// Long enough for any healthy answer on a loaded machine; far below what a stall costs.
constexpr auto kAnswerTimeout = 5s;

// Connections that send a request head one byte at a time, forever: a slowloris attack.
class Slowloris {
public:
    Slowloris(int port, int connections) {
        for (int i = 0; i < connections; ++i) {
            m_connections.emplace_back(port, kSlowClientAddress);
            m_connections.back().send("GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n");
        }
        m_thread = std::thread([this] {
            while (!m_stop) {
                for (auto& connection : m_connections) {
                    connection.send("X");
                }
                std::this_thread::sleep_for(100ms);
            }
        });
    }
    ~Slowloris() {
        m_stop = true;
        m_thread.join();
    }

private:
    std::vector<RawConnection> m_connections;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};

class HostileClientsTest : public ::testing::Test {
protected:
    void SetUp() override { m_root = testing::writeTestCatalogue(m_folder, "root"); }

    std::unique_ptr<CatalogueServerProcess> start(const std::vector<std::string>& args = {}) {
        auto server = CatalogueServerProcess::start(m_root, args);
        EXPECT_TRUE(server);
        return server;
    }

    testing::TempDir m_folder;
    std::filesystem::path m_root;
};

// Answers one image request on a new connection from `source`; the status, or -1.
int probe(int port, const char* source = "127.0.0.1") {
    RawConnection connection(port, source);
    if (!connection.send(testing::getRequest(kImage))) {
        return -1;
    }
    const auto answer = connection.receiveAnswer(kAnswerTimeout);
    return answer ? testing::statusOf(*answer) : -1;
}

TEST_F(HostileClientsTest, AnEndlessChunkedBodyIsRefusedWithoutBeingRead) {
    const auto server = start();
    ASSERT_TRUE(server);
    RawConnection connection(server->port());
    ASSERT_TRUE(connection.send(
        "POST /api/mockups HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
        "Transfer-Encoding: chunked\r\n\r\n"));
    // A gigabyte would be sent if the server read on; it must stop us long before.
    const std::string chunk = "10000\r\n" + std::string(0x10000, ' ') + "\r\n";
    constexpr std::size_t kGigabyte = std::size_t{1} << 30;
    std::size_t sent = 0;
    std::thread sender([&] {
        while (sent < kGigabyte && connection.send(chunk)) {
            sent += chunk.size();
        }
    });
    const auto answer = connection.receiveUntilClosed(kAnswerTimeout);
    sender.join();
    EXPECT_LT(sent, std::size_t{64} << 20) << "the server read the body on";
    // The refusal may be lost to the reset that the unread data causes, but never replaced.
    if (!answer.empty()) {
        EXPECT_EQ(testing::statusOf(answer), 413) << answer;
    }

    // The server carries on.
    EXPECT_EQ(probe(server->port()), 200);
}

TEST_F(HostileClientsTest, SlowClientsDelayNobodyElse) {
    const auto server = start();
    ASSERT_TRUE(server);
    const Slowloris slowloris(server->port(), 50);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(probe(server->port()), 200) << "probe " << i;
    }
}

TEST_F(HostileClientsTest, ARequestThatTricklesIsCutAtTheDeadline) {
    const auto server = start({"--request-timeout", "1"});
    ASSERT_TRUE(server);
    struct Case {
        const char* name;
        std::string start;
    };
    // A head that never ends, and a body after a head that came at once: both count.
    for (const auto& [name, begin] :
         {Case{"head", "GET " + std::string(kImage) + " HTTP/1.1\r\nHost: 127.0.0.1\r\n"},
          Case{"body",
               "POST /api/mockups HTTP/1.1\r\nHost: 127.0.0.1\r\n"
               "Content-Length: 1000\r\n\r\n{"}}) {
        RawConnection connection(server->port());
        ASSERT_TRUE(connection.send(begin)) << name;
        // Each byte comes well within any per-read time-out; 5 seconds of them in all.
        bool cut = false;
        for (int i = 0; i < 50 && !cut; ++i) {
            cut = !connection.send("X") || connection.closedByServer(100ms);
        }
        EXPECT_TRUE(cut) << name << ": the server still waits for the request";
    }
    EXPECT_EQ(probe(server->port()), 200);
}

TEST_F(HostileClientsTest, ConnectionsFromOneAddressAreCapped) {
    const auto server = start({"--max-client-connections", "3"});
    ASSERT_TRUE(server);
    std::vector<RawConnection> held;
    for (int i = 0; i < 3; ++i) {
        held.emplace_back(server->port(), kSlowClientAddress);
        ASSERT_TRUE(held.back().send(testing::getRequest(kImage)));
        const auto answer = held.back().receiveAnswer(kAnswerTimeout);
        ASSERT_TRUE(answer) << "connection " << i;
        EXPECT_EQ(testing::statusOf(*answer), 200);
    }
    EXPECT_EQ(probe(server->port(), kSlowClientAddress), -1) << "one more than the cap";
    EXPECT_EQ(probe(server->port()), 200) << "another address is not affected";

    // A connection that ends frees its place.
    held.pop_back();
    int status = -1;
    for (int attempt = 0; attempt < 50 && status != 200; ++attempt) {
        std::this_thread::sleep_for(20ms);
        status = probe(server->port(), kSlowClientAddress);
    }
    EXPECT_EQ(status, 200);
}

TEST_F(HostileClientsTest, StopsAtOnceWhateverClientsDo) {
    auto server = start();
    ASSERT_TRUE(server);
    const Slowloris slowloris(server->port(), 50);
    RawConnection idle(server->port());
    RawConnection endlessBody(server->port());
    ASSERT_TRUE(endlessBody.send(
        "POST /api/mockups HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 60000\r\n\r\n{"));
    ASSERT_EQ(probe(server->port()), 200);

    server->process().sendSignal(SIGTERM);
    // Stopping must not wait for any of them; the limit leaves room for a loaded machine.
    const auto exit = server->process().wait(kAnswerTimeout);
    ASSERT_TRUE(exit) << "still running";
    EXPECT_EQ(exit->code, 0);
}

// Keep-alive connections that all get an answer, then all ask again, as a load generator's
// do. Each connection must be served while all the others stay open.
TEST_F(HostileClientsTest, ServesManyKeptAliveConnectionsAtOnce) {
    const auto server = start();
    ASSERT_TRUE(server);
    constexpr int kConnections = 200;
    std::vector<RawConnection> connections;
    for (int i = 0; i < kConnections; ++i) {
        connections.emplace_back(server->port());
        ASSERT_TRUE(connections.back().isConnected());
    }
    for (int round = 0; round < 2; ++round) {
        for (auto& connection : connections) {
            ASSERT_TRUE(connection.send(testing::getRequest(kImage)));
        }
        int answered = 0;
        for (auto& connection : connections) {
            const auto answer = connection.receiveAnswer(kAnswerTimeout);
            answered += answer && testing::statusOf(*answer) == 200;
        }
        EXPECT_EQ(answered, kConnections) << "round " << round;
    }
}

}  // namespace
}  // namespace corvisto
