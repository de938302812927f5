// Composition files: a render configuration saved as JSON, with its pictures in files beside it.
//
// The keys are the configuration's field names; colours are "#RRGGBBAA" texts (8 bits a
// component); pictures are paths relative to the composition's folder; the screens are an
// object "screens" keyed by layer id, each {"aspectFill", "adjustments", "picture"}. Any key
// may be missing (or null), and then takes its default; unknown keys are ignored.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "common/Result.h"
#include "render/MockupConfigurations.h"

namespace corvisto {

/// Error code of a composition whose text or pictures are not acceptable.
inline constexpr long kInvalidCompositionCode = 1;

/// Reads a composition file and the pictures it names. A wrong type fails naming the field
/// (`textLayers[1].fontSize: expected a number`); so does a number a render cannot draw
/// (`reflectionHeight: expected a number from 0 to 100`), a list of more than 1000 text layers
/// or 100 logo layers, and a picture path that is absolute or leads out of the composition's
/// folder, even through a symbolic link.
[[nodiscard]] Result<MockupRenderConfiguration> readCompositionFile(
    const std::filesystem::path& file);

/// Reads a composition from its JSON text; picture paths are relative to `folder`.
[[nodiscard]] Result<MockupRenderConfiguration> decodeComposition(
    std::string_view jsonText, const std::filesystem::path& folder);

/// The first picture of the configuration that cannot be used, named by its field as in a
/// composition file (`logoLayers[1].data: the picture has 30000 x 30000 pixels, more than the
/// limit of 100000000`); nothing when every picture decodes completely (see pictureProblem()).
std::optional<std::string> compositionPictureProblem(
    const MockupRenderConfiguration& configuration);

/// The id of the mockup a composition file was saved from (its "mockupId"), or an empty text
/// for a file that does not say.
[[nodiscard]] Result<std::string> readCompositionMockupId(const std::filesystem::path& file);

/// Writes `configuration` to `file` (naming `mockupId` when given), and each of its pictures to a
/// file beside it named after the composition: "<stem>-screen-<n>", "<stem>-background",
/// "<stem>-logo-<n>", with the picture format's extension. A picture shared by several places is
/// written once. Every file is replaced atomically; the composition itself is written last, so a
/// reader never sees it naming a picture that is not there. A text layer's initial state is not
/// saved.
[[nodiscard]] Result<void> writeCompositionFile(const MockupRenderConfiguration& configuration,
                                                const std::filesystem::path& file,
                                                std::string_view mockupId = {});

}  // namespace corvisto
