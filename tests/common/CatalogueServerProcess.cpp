/*
 * Runs the catalogue server as a child process and learns its address from the first line it
 * prints. Since port 0 lets the system choose, that line is the source of the URL, host and port
 * that the accessors return. The destructor goes through stop(), so an object dropped early also
 * ends its server.
 */
#include "common/CatalogueServerProcess.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>

namespace corvisto::testing {
namespace {

constexpr auto kStartTimeout = std::chrono::seconds(30);
constexpr std::string_view kListeningOn = "listening on ";
constexpr std::string_view kScheme = "http://";

}  // namespace

std::filesystem::path CatalogueServerProcess::binary() {
    const char* folder = std::getenv("CORVISTO_BIN_DIR");
    return std::filesystem::path(folder ? folder : "bin") / "corvisto-catalogue-server";
}

std::unique_ptr<CatalogueServerProcess> CatalogueServerProcess::start(
    const std::filesystem::path& root, const std::vector<std::string>& extraArgs) {
    std::vector<std::string> args{"--root", root.string(), "--port", "0"};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    std::unique_ptr<CatalogueServerProcess> server(new CatalogueServerProcess());
    server->m_process = ChildProcess::start(binary(), args);
    if (!server->m_process) {
        ADD_FAILURE() << "cannot run " << binary();
        return nullptr;
    }
    const auto line = server->m_process->readLine(kStartTimeout);
    const auto url = line && line->starts_with(kListeningOn)
                         ? std::string_view(*line).substr(kListeningOn.size())
                         : std::string_view();
    const auto colon = url.rfind(':');
    if (!url.starts_with(kScheme) || colon < kScheme.size()) {
        ADD_FAILURE() << "the catalogue server did not start; its standard error:\n"
                      << server->m_process->standardError();
        return nullptr;
    }
    server->m_url = std::string(url);
    // "[::1]" is written with brackets in a URL, without them everywhere else.
    auto host = url.substr(kScheme.size(), colon - kScheme.size());
    if (host.starts_with('[') && host.ends_with(']')) {
        host = host.substr(1, host.size() - 2);
    }
    server->m_host = std::string(host);
    // atoi needs a terminated string: url is a view that runs to the end of line, whose terminator
    // follows the port.
    server->m_port = std::atoi(url.data() + colon + 1);
    return server;
}

CatalogueServerProcess::~CatalogueServerProcess() {
    stop();
}

std::optional<ChildProcess::Exit> CatalogueServerProcess::stop() {
    // Once an exit is recorded, a repeated call sends nothing and returns that exit again.
    m_process->sendSignal(SIGTERM);
    return m_process->wait(kStartTimeout);
}

}  // namespace corvisto::testing
