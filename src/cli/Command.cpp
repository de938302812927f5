#include "cli/Command.h"

#include <algorithm>

namespace corvisto::cli {

int reportError(const CommandContext& context, const Error& error) {
    context.err << "error: " << error.domain << ' ' << error.code << ": "
                << printable(error.message) << '\n';
    return kExitFailure;
}

std::string printable(std::string_view text) {
    std::string result(text);
    std::replace_if(
        result.begin(), result.end(),
        [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == '\x7f'; }, ' ');
    return result;
}

}  // namespace corvisto::cli
