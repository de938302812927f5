// Runs the real `corvisto` executable from the build's bin folder and collects what it wrote.
#pragma once

#include <string>
#include <vector>

namespace corvisto::testing {

/// How one run of `corvisto` ended.
struct Outcome {
    int exitCode = -1;
    std::string out;
    std::string err;
};

/// Runs `corvisto` (from $CORVISTO_BIN_DIR) with the arguments and waits up to `seconds` for
/// it to end; a run that does not start or end normally fails the test.
Outcome runCorvisto(const std::vector<std::string>& arguments, int seconds = 30);

}  // namespace corvisto::testing
