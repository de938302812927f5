// A program run by a test: output captured to files, lines read as they appear, signals sent.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "common/TempDir.h"

namespace corvisto::testing {

/// One child process. Standard output and error go to files (never a pipe that could fill
/// and block the child); standard input is /dev/null. A child still running when this object
/// goes away is killed and reaped. Not thread-safe.
class ChildProcess {
public:
    /// How a process ended: its exit code, or the signal that ended it.
    struct Exit {
        std::optional<int> code;
        std::optional<int> signal;
    };

    /// Starts `program` with `args` (without the program name); nothing when it cannot run.
    static std::unique_ptr<ChildProcess> start(const std::filesystem::path& program,
                                               const std::vector<std::string>& args);
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    pid_t pid() const { return m_pid; }

    /// The next whole line of standard output (without its newline), waiting up to `timeout`;
    /// nothing when none arrives in time or the process ends without writing one.
    std::optional<std::string> readLine(std::chrono::milliseconds timeout);
    /// Everything written to standard output / error so far.
    std::string standardOutput() const;
    std::string standardError() const;

    void sendSignal(int signal) const;
    /// Waits up to `timeout` for the process to end; nothing when it is still running.
    std::optional<Exit> wait(std::chrono::milliseconds timeout);

private:
    ChildProcess() = default;

    std::unique_ptr<TempDir> m_folder;
    pid_t m_pid = -1;
    std::optional<Exit> m_exit;
    std::size_t m_readOffset = 0;
};

}  // namespace corvisto::testing
