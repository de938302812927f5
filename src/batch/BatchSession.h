// Everything a batch run reads, gathered once before the first job: the plan, the screenshots
// found, the catalogue's mockups, each language's captions and font, each device's
// configuration, each output's background, and the content hashes of the input files. Problems
// found here (a missing mockup, caption file or font) are kept and fail only the jobs that need
// what is missing.
#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "batch/Captions.h"
#include "batch/Job.h"
#include "batch/Plan.h"
#include "batch/ScreenshotSet.h"
#include "catalogue/Mockup.h"
#include "common/Bytes.h"
#include "platform/ImageSource.h"
#include "render/AssetCache.h"
#include "render/MockupConfigurations.h"

namespace corvisto::batch {

/// A language ready for its jobs.
struct PreparedLanguage {
    std::string tag;
    TextDirection direction = TextDirection::LeftToRight;
    /// The family captions are drawn with; empty lets fontconfig choose.
    std::string fontFamily;
    CaptionTable captions;
    /// Why the language's screenshots or captions cannot be used; empty when they can. The
    /// screenshot problem fails all its jobs, the caption problem only its store pictures.
    std::string screenshotProblem;
    std::string captionProblem;
};

/// A device ready for its jobs.
struct PreparedDevice {
    /// Null when the catalogue has no such mockup.
    const Mockup* mockup = nullptr;
    /// The composition's settings with the device's colour, screens not yet filled.
    MockupRenderConfiguration configuration;
    /// Where the device's body lies in its render, as fractions of the render's width and
    /// height from the top-left (frame pictures have room for the shadow around the device):
    /// store pictures fit this part into their device area.
    RectD content{0, 0, 1, 1};
    /// Why the device cannot be rendered; empty when it can.
    std::string problem;
    /// Hashes of the mockup record, its pictures and the composition.
    nlohmann::ordered_json fingerprint;
};

/// An output ready for its jobs.
struct PreparedOutput {
    /// The background picture's bytes, for a picture background.
    SharedBytes backgroundPicture;
    std::string problem;
    nlohmann::ordered_json fingerprint;
};

/// The read-only inputs of a run. Jobs on several threads read it at once; only the asset cache
/// changes, and it is safe for that.
struct BatchSession {
    Plan plan;
    ScreenshotSet screenshots;
    std::vector<Mockup> mockups;
    std::shared_ptr<const ImageSource> images;
    std::vector<PreparedLanguage> languages;
    std::vector<PreparedDevice> devices;
    std::vector<PreparedOutput> outputs;
    /// Every job of the plan, in plan order.
    std::vector<Job> jobs;
    /// The SHA-256 of every screenshot file, by path.
    std::map<std::filesystem::path, std::string> screenshotHashes;
    /// Decoded and resized frames, masks and backgrounds shared by the jobs.
    std::unique_ptr<AssetCache> cache;
};

/// Gathers the session of `plan` over a loaded catalogue. Fails only for what stops every job:
/// the screenshot folder holds nothing.
[[nodiscard]] Result<std::unique_ptr<BatchSession>> prepareSession(
    Plan plan, std::vector<Mockup> mockups, std::shared_ptr<const ImageSource> images);

/// The file of a language's screenshot, or nothing when that language lacks it.
std::optional<std::filesystem::path> screenshotFile(const BatchSession& session,
                                                    std::size_t language, const std::string& name);

/// What the job's picture is made from, with content hashes: written to the manifest, and
/// compared with it to decide whether the picture must be made again.
nlohmann::ordered_json jobInputs(const BatchSession& session, const Job& job);

/// Raised whenever what the same inputs render to changes, so that reruns redo every picture.
inline constexpr int kPictureRecipeVersion = 1;

}  // namespace corvisto::batch
