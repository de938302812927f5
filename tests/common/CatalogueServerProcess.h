// The real catalogue server binary on a free loopback port, for tests that need a service.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/ChildProcess.h"

namespace corvisto::testing {

/// `corvisto-catalogue-server` serving one folder, started with `--port 0` so that parallel
/// tests never collide, and stopped with SIGTERM when the object goes away; a server that
/// then does not exit with 0 fails the test.
class CatalogueServerProcess {
public:
    /// The server binary: $CORVISTO_BIN_DIR/corvisto-catalogue-server.
    static std::filesystem::path binary();

    /// Starts a server on `root` (a folder holding catalogue.json) with `extraArgs` after the
    /// defaults, and waits for its "listening on" line. Nothing, with a test failure that
    /// quotes the server's standard error, when it does not come up within 30 seconds.
    static std::unique_ptr<CatalogueServerProcess> start(
        const std::filesystem::path& root, const std::vector<std::string>& extraArgs = {});
    ~CatalogueServerProcess();

    /// "http://127.0.0.1:PORT", as the server printed it.
    const std::string& url() const { return m_url; }
    const std::string& host() const { return m_host; }
    int port() const { return m_port; }
    ChildProcess& process() { return *m_process; }

    /// Sends SIGTERM and waits up to 30 seconds; how the server ended, or nothing if it did not.
    std::optional<ChildProcess::Exit> stop();

private:
    CatalogueServerProcess() = default;

    std::unique_ptr<ChildProcess> m_process;
    std::string m_url;
    std::string m_host;
    int m_port = 0;
};

}  // namespace corvisto::testing
