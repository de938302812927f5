/*
 * Turns one run of the program into an Outcome, passing the arguments to ChildProcess and
 * collecting its captured output once it has ended.
 */
#include "cli/RunCorvisto.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>

#include "common/ChildProcess.h"

namespace corvisto::testing {

Outcome runCorvisto(const std::vector<std::string>& arguments, int seconds) {
    const char* binDir = std::getenv("CORVISTO_BIN_DIR");
    EXPECT_NE(binDir, nullptr) << "CORVISTO_BIN_DIR is not set";
    auto child =
        ChildProcess::start(std::filesystem::path(binDir ? binDir : ".") / "corvisto", arguments);
    if (!child) {
        ADD_FAILURE() << "corvisto did not start";
        return {};
    }
    const auto exit = child->wait(std::chrono::seconds(seconds));
    // An exit without a code means a signal ended the process. On a time-out, the ChildProcess
    // destructor kills it on return.
    if (!exit || !exit->code) {
        ADD_FAILURE() << "corvisto did not exit normally";
        return {};
    }
    return {*exit->code, child->standardOutput(), child->standardError()};
}

}  // namespace corvisto::testing
