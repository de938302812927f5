// Private to src/render: our own PNG writer, which deflates the pixel data on several threads.
#pragma once

#include <cstdint>
#include <span>

#include "common/Bytes.h"
#include "render/Raster.h"

namespace corvisto::engine {

/// PNG bytes of the raster at its own depth (colour type RGBA, no row filter) with `iccProfile`
/// in an iCCP chunk. The rows are deflated at zlib level `level` in parts on several threads,
/// each part flushed to a byte boundary and primed with the 32 KiB before it, so the parts
/// join into one zlib stream of nearly the size one thread writes. Refuses (vips::VError) when
/// zlib fails.
ByteVector writePng(const Raster& raster, std::span<const std::uint8_t> iccProfile, int level);

}  // namespace corvisto::engine
