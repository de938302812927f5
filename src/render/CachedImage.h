// Reading a catalogue image back from the image cache's disk files.
#pragma once

#include <optional>
#include <string>

#include "platform/ImageSource.h"
#include "render/Image.h"

namespace corvisto::CVHelper {

/// The image stored under the URL text `url`, decoded from its disk file without applying a
/// stored orientation. Nothing when the source has no entry, the entry is not on disk or the
/// file does not decode.
std::optional<Image> cachedImage(const ImageSource& source, const std::string& url);

}  // namespace corvisto::CVHelper
