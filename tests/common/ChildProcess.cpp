/*
 * Spawns a program with its output sent to files in a temporary folder, and follows it by polling.
 * wait() reaps the process and records its end in m_exit, which the other methods consult before
 * they signal or kill. readLine() works on the growing output file and keeps its position in
 * m_readOffset, while standardOutput() returns the whole text regardless of that position.
 */
#include "common/ChildProcess.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>
#include <thread>

extern char** environ;

namespace corvisto::testing {
namespace {

constexpr auto kPollInterval = std::chrono::milliseconds(10);

std::string readWhole(const std::filesystem::path& file) {
    std::ifstream stream(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(stream), {}};
}

// Fills exactly one of the two fields, so callers can tell an exit code from a signal by which one
// is set.
ChildProcess::Exit exitOf(int status) {
    if (WIFSIGNALED(status)) {
        return {std::nullopt, WTERMSIG(status)};
    }
    return {WEXITSTATUS(status), std::nullopt};
}

}  // namespace

std::unique_ptr<ChildProcess> ChildProcess::start(const std::filesystem::path& program,
                                                  const std::vector<std::string>& args) {
    std::unique_ptr<ChildProcess> child(new ChildProcess());
    child->m_folder = std::make_unique<TempDir>();
    const auto out = (child->m_folder->path() / "stdout").string();
    const auto err = (child->m_folder->path() / "stderr").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    // argv points into these strings, so words must be complete before the pointers are taken and
    // must outlive the spawn call.
    std::vector<std::string> words{program.string()};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (auto& word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    // The program is taken as a path, with no search through PATH, and the child gets this
    // process's current environment.
    const int failed =
        posix_spawn(&child->m_pid, program.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed != 0) {
        // No process was made: the destructor must not signal pid -1, which means every
        // process this user may signal.
        child->m_exit = Exit{};
        return nullptr;
    }
    return child;
}

ChildProcess::~ChildProcess() {
    if (!m_exit) {
        sendSignal(SIGKILL);
        int status = 0;
        // Without this wait the killed child would remain as a zombie until the test process ends.
        waitpid(m_pid, &status, 0);
    }
}

std::optional<std::string> ChildProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // Checked before reading, so that everything an ended process wrote is seen.
        const bool ended = wait(std::chrono::milliseconds(0)).has_value();
        // Read the whole file again each time: outputs here are short.
        const auto text = standardOutput();
        const auto newline = text.find('\n', m_readOffset);
        if (newline != std::string::npos) {
            auto line = text.substr(m_readOffset, newline - m_readOffset);
            // With "a\nbc" in the file, the first call returns "a" and moves the offset to 2; "bc"
            // is held back until its newline arrives.
            m_readOffset = newline + 1;
            return line;
        }
        if (ended || std::chrono::steady_clock::now() > deadline) {
            return std::nullopt;
        }
        std::this_thread::sleep_for(kPollInterval);
    }
}

std::string ChildProcess::standardOutput() const {
    return readWhole(m_folder->path() / "stdout");
}

std::string ChildProcess::standardError() const {
    return readWhole(m_folder->path() / "stderr");
}

void ChildProcess::sendSignal(int signal) const {
    // After the process is reaped, the system may give its pid to another one, so a recorded exit
    // blocks the signal.
    if (!m_exit && m_pid > 0) {
        ::kill(m_pid, signal);
    }
}

std::optional<ChildProcess::Exit> ChildProcess::wait(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_exit) {
        int status = 0;
        // Tried before the deadline is checked, so a time-out of 0 still polls once, which
        // readLine() relies on.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_exit = exitOf(status);
        } else if (std::chrono::steady_clock::now() >= deadline) {
            break;
        } else {
            std::this_thread::sleep_for(kPollInterval);
        }
    }
    return m_exit;
}

}  // namespace corvisto::testing
