// The shipped nginx configuration, run for real: nginx on a free loopback port in front of two
// catalogue servers, everything in a temporary folder.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "catalogue/MockupDecoder.h"
#include "common/CatalogueServerProcess.h"
#include "common/LoopbackServer.h"
#include "common/TempDir.h"
#include "common/TestCatalogue.h"

namespace corvisto {
namespace {

using namespace std::chrono_literals;
using testing::CatalogueServerProcess;
using testing::ChildProcess;

constexpr const char* kNginx = "/usr/sbin/nginx";

// An unreadable file gives an empty string. For the site configuration that surfaces as a failed
// search in replaceOnce, and for the error log as an empty message.
std::string readText(const std::filesystem::path& file) {
    std::ifstream stream(file);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}

// Replaces the one occurrence of `from` in `text`; a test failure when there is not exactly one,
// as the shipped file would then have changed under the test.
void replaceOnce(std::string& text, const std::string& from, const std::string& to) {
    // A failed ASSERT returns from this function only: the text stays as it was and the caller
    // goes on with its next step.
    const auto at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    // Searching on from the next character also catches a second occurrence that overlaps the
    // first.
    ASSERT_EQ(text.find(from, at + 1), std::string::npos) << from;
    text.replace(at, from.size(), to);
}

// nginx running the shipped site configuration with its addresses and folders rewritten.
class NginxProxy {
public:
    // Rewrites the shipped site file, wraps it in a minimal main configuration and starts nginx on
    // the result. It returns without waiting for the port, so callers need waitUntilListening
    // before their first request.
    NginxProxy(const testing::TempDir& folder, int port, int firstServer, int secondServer) {
        auto site = readText(std::filesystem::path(CORVISTO_DEPLOY_DIR) / "nginx" /
                             "corvisto-catalogue.conf");
        const auto dir = folder.path().string();
        // Naming the loopback address keeps the test's nginx unreachable from other machines; a
        // bare port would listen on every IPv4 address.
        replaceOnce(site, "listen 8080;", "listen 127.0.0.1:" + std::to_string(port) + ";");
        replaceOnce(site, "127.0.0.1:8081", "127.0.0.1:" + std::to_string(firstServer));
        replaceOnce(site, "127.0.0.1:8082", "127.0.0.1:" + std::to_string(secondServer));
        replaceOnce(site, "/var/cache/nginx/corvisto", dir + "/cache");
        folder.write("site.conf", site);
        // With "daemon off" nginx stays in the foreground, so the process started here is the one
        // that the destructor signals and waits for.
        std::string main = "daemon off;\nworker_processes 1;\npid " + dir + "/nginx.pid;\n" +
                           "error_log " + dir + "/error.log info;\n";
        // As root nginx would hand its workers to "nobody", who cannot write here.
        if (::geteuid() == 0) {
            main += "user root;\n";
        }
        main +=
            "events { worker_connections 64; }\nhttp {\n    access_log " + dir + "/access.log;\n";
        // nginx creates these folders when it starts. Its built-in locations may need rights that
        // the test's user does not have, so all five go into the temporary folder.
        for (const char* temp : {"client_body", "proxy", "fastcgi", "uwsgi", "scgi"}) {
            main += "    " + std::string(temp) + "_temp_path " + dir + "/" + temp + ";\n";
        }
        main += "    include " + dir + "/site.conf;\n}\n";
        const auto config = folder.write("nginx.conf", main);
        // The -e option sets the log for messages written before the configuration is read, so
        // early start-up errors land in the same file that errorLog() returns.
        m_process = ChildProcess::start(
            kNginx, {"-p", dir, "-c", config.string(), "-e", dir + "/error.log"});
        m_errorLog = folder.path() / "error.log";
    }

    ~NginxProxy() {
        if (m_process) {
            // SIGQUIT asks nginx for a graceful shutdown, in which open requests are finished
            // first.
            m_process->sendSignal(SIGQUIT);
            m_process->wait(10s);
        }
    }

    // True once nginx answers on `port`.
    bool waitUntilListening(int port) const {
        httplib::Client probe("127.0.0.1", port);
        probe.set_connection_timeout(1s);
        // A port that refuses at once is tried for about ten seconds in all. Any HTTP answer ends
        // the loop, whatever its status, because the client's result is true as soon as a response
        // has arrived.
        for (int attempt = 0; attempt < 100; ++attempt) {
            if (probe.Get("/")) {
                return true;
            }
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }

    std::string errorLog() const { return readText(m_errorLog); }

private:
    std::unique_ptr<ChildProcess> m_process;
    std::filesystem::path m_errorLog;
};

TEST(NginxProxyTest, ServesTheCatalogueFromSeveralServersAndCachesImages) {
    // A machine without nginx fails this test; it is not skipped.
    ASSERT_TRUE(std::filesystem::exists(kNginx)) << "nginx is not installed";
    testing::TempDir folder;
    const auto root = testing::writeTestCatalogue(folder, "root");
    const int port = testing::unusedLoopbackPort();
    const auto proxyUrl = "http://127.0.0.1:" + std::to_string(port);
    // Both servers are given the proxy's address as their public one, so the image URLs in their
    // answers lead back through nginx and not to their own ports.
    const std::vector<std::string> behindProxy{"--public-url", proxyUrl + "/"};
    auto first = CatalogueServerProcess::start(root, behindProxy);
    auto second = CatalogueServerProcess::start(root, behindProxy);
    ASSERT_TRUE(first && second);

    // Declared after the folder and the servers, so it is destroyed first: nginx has been told to
    // quit before its files are removed.
    const NginxProxy proxy(folder, port, first->port(), second->port());
    ASSERT_TRUE(proxy.waitUntilListening(port)) << proxy.errorLog();
    httplib::Client client("127.0.0.1", port);

    std::string imagePath;
    // Two requests, so that each server can receive one; the logs are compared at the end of the
    // test.
    for (int request = 0; request < 2; ++request) {
        const auto answer = client.Post("/api/mockups", "{}", "application/json");
        ASSERT_TRUE(answer) << proxy.errorLog();
        ASSERT_EQ(answer->status, 200) << answer->body;
        const auto catalogue = decodeMockupsResponse(answer->body);
        ASSERT_TRUE(catalogue) << catalogue.error().message;
        const auto& url = catalogue->mockups.front().thumbnail.url;
        ASSERT_TRUE(url.starts_with(proxyUrl + "/images/")) << url;
        // proxyUrl has no trailing slash, so the remaining path keeps its leading one, as in
        // "/images/mockup-1-thumbnail.png".
        imagePath = url.substr(proxyUrl.size());
    }

    const auto& png = testing::tinyPng();
    // The order matters: the first fetch has to go to a server and fill the cache, and the second
    // has to be answered from it.
    for (const char* cacheStatus : {"MISS", "HIT"}) {
        const auto image = client.Get(imagePath);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->status, 200);
        EXPECT_EQ(image->body, std::string(png.begin(), png.end()));
        EXPECT_EQ(image->get_header_value("Content-Type"), "image/png");
        EXPECT_EQ(image->get_header_value("X-Cache-Status"), cacheStatus);
    }

    // nginx spread the two catalogue requests over both servers.
    for (auto* server : {first.get(), second.get()}) {
        // Each server is stopped before its output is read, so the log is no longer growing when
        // it is searched.
        ASSERT_TRUE(server->stop());
        EXPECT_NE(server->process().standardError().find("POST /api/mockups 200"),
                  std::string::npos)
            << server->process().standardError();
    }
}

}  // namespace
}  // namespace corvisto
