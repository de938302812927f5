// The sample catalogue that lets the product run out of the box: its mockups, their pictures
// and catalogue.json.
#pragma once

#include <filesystem>
#include <vector>
#include <vips/vips8>

namespace corvisto::art {

/// Draws every sample mockup into `folder`: images/, thumbnails/ and catalogue.json, whose
/// file URLs are relative to `folder`. Thumbnails show `pictures` in the screens. When
/// `previews` is not empty, full-size composites are written there for checking by eye.
void writeSampleCatalogue(const std::filesystem::path& folder,
                          const std::vector<vips::VImage>& pictures,
                          const std::filesystem::path& previews);

}  // namespace corvisto::art
