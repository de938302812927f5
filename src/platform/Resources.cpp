#include "platform/Resources.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <system_error>

namespace corvisto {
namespace {

std::filesystem::path executableDirectory() {
    std::error_code error;
    auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::filesystem::path{} : self.parent_path();
}

}  // namespace

std::filesystem::path resourceDirectory() {
    if (const char* fromEnvironment = std::getenv("CORVISTO_RESOURCES");
        fromEnvironment && *fromEnvironment) {
        return fromEnvironment;
    }
    // The build tree mirrors the installed layout, so one path relative to the program serves
    // an installed copy (wherever its prefix was moved) and the build alike.
    return (executableDirectory() / CORVISTO_RESOURCES_FROM_PROGRAM).lexically_normal();
}

std::optional<SharedBytes> loadResource(std::string_view fileName) {
    // Names are ours, never user input, but a separator would still leave the folder.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos) {
        return std::nullopt;
    }
    std::ifstream file(resourceDirectory() / fileName, std::ios::binary);
    if (!file) {
        return std::nullopt;
    }
    ByteVector bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    if (file.bad()) {
        return std::nullopt;
    }
    return makeSharedBytes(std::move(bytes));
}

}  // namespace corvisto
