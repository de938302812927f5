// The catalogue service's document on any bytes: loading must fail cleanly, or give a document
// whose served form, with every file URL resolved, the app's decoder reads back whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "catalogue/MockupDecoder.h"
#include "server/CatalogueDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto document = corvisto::CatalogueDocument::fromText(text);
    if (!document) {
        return 0;
    }
    // A public URL with a path, a query and a fragment exercises every step of resolution.
    const auto served = document->servedJson("https://cdn.example.com/a/catalogue?v=1#top");
    const auto decoded = corvisto::decodeMockupsResponse(served);
    if (!decoded || decoded->mockups.size() != document->mockupCount()) {
        std::abort();  // the server would serve what the app cannot read
    }
    return 0;
}
