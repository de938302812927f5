// Sample configurations and comparisons shared by the tests of the render configuration and of
// composition files.
#pragma once

#include <cstdint>
#include <string>

#include "render/MockupConfigurations.h"

namespace corvisto::testing {

/// The bytes as text, "<none>" for no bytes.
std::string bytesText(const SharedBytes& bytes);
/// Bytes that start like a PNG / a JPEG file, told apart by `tag`; never decoded.
SharedBytes pngBytes(std::uint8_t tag);
SharedBytes jpegBytes(std::uint8_t tag);

/// A text layer with every visible attribute away from its default.
TextLayer editedTextLayer();
/// A configuration with every field away from its default; the background picture is also
/// the picture of a second screen.
MockupRenderConfiguration editedConfiguration();

/// Expects the ten visible attributes of two text layers to be equal.
void expectSameLook(const TextLayer& a, const TextLayer& b);
/// Expects every field to be equal, pictures compared by their bytes, overlays including ids.
void expectSameConfiguration(const MockupRenderConfiguration& a,
                             const MockupRenderConfiguration& b);

}  // namespace corvisto::testing
