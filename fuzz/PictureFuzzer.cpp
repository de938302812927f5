// Picture sniffing and decoding on any bytes: the signature check, the complete check that
// downloads pass, and a lazy decode rendered to pixels.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "platform/ImageSniff.h"
#include "render/ImageDecoding.h"
#include "render/Raster.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Small pictures only, one thread: the fuzzer looks for faults, not for large inputs.
    ::setenv("CORVISTO_MAX_IMAGE_PIXELS", "1000000", 1);
    ::setenv("VIPS_CONCURRENCY", "1", 1);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::span<const std::uint8_t> bytes(data, size);
    const bool signature = corvisto::looksLikeImage(bytes.first(std::min(size, std::size_t{64})));
    const bool complete = corvisto::decodesCompletely(bytes);
    if (complete && !signature) {
        std::abort();  // the decoder read something the sniffing would refuse
    }
    if (const auto image = corvisto::decodeImage(bytes)) {
        (void)corvisto::renderRaster(*image, corvisto::ComponentDepth::Eight);
    }
    return 0;
}
