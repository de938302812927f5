// The composition decoder on any bytes. What it accepts must survive a write-read-write round
// trip unchanged: the second write gives the same file as the first.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>

#include "common/ReadFile.h"
#include "render/CompositionFile.h"

namespace {

/// A private folder of this process: the pictures a composition names are looked up in the
/// empty "read" folder below it, the written files go to "first" and "second".
const std::filesystem::path& workFolder() {
    static const std::filesystem::path folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "corvisto-fuzz-XXXXXX");
        const char* made = ::mkdtemp(pattern.data());
        if (!made) {
            std::abort();
        }
        for (const char* sub : {"read", "first", "second"}) {
            std::filesystem::create_directories(std::filesystem::path(made) / sub);
        }
        return std::filesystem::path(made);
    }();
    return folder;
}

std::string fileText(const std::filesystem::path& file) {
    const auto bytes = corvisto::readFileContents(file);
    if (!bytes) {
        std::abort();
    }
    return std::string(bytes->begin(), bytes->end());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto decoded = corvisto::decodeComposition(text, workFolder() / "read");
    if (!decoded) {
        return 0;
    }
    const auto first = workFolder() / "first" / "composition.json";
    const auto second = workFolder() / "second" / "composition.json";
    if (!corvisto::writeCompositionFile(*decoded, first)) {
        std::abort();
    }
    const auto reread = corvisto::readCompositionFile(first);
    if (!reread || !corvisto::writeCompositionFile(*reread, second)) {
        std::abort();  // what was written cannot be read back
    }
    if (fileText(first) != fileText(second)) {
        std::abort();  // the round trip changed the composition
    }
    return 0;
}
