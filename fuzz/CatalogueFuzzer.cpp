// The catalogue decoder on any bytes: it must fail cleanly or give records whose derived values
// can be asked for.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "catalogue/MockupDecoder.h"
#include "catalogue/MockupQueries.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const auto response = corvisto::decodeMockupsResponse(text);
    if (!response) {
        return 0;
    }
    for (const corvisto::Mockup& mockup : response->mockups) {
        (void)corvisto::frameLayer(mockup);
        (void)corvisto::maskLayer(mockup);
        for (const corvisto::LayerPtr& layer : corvisto::screenLayers(mockup)) {
            (void)corvisto::screenLayerSize(*layer);
        }
    }
    return 0;
}
