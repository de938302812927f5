// Making one job's picture: a store picture, the device alone or the composition, encoded.
#pragma once

#include <optional>

#include "batch/BatchSession.h"
#include "batch/Job.h"
#include "batch/StoreLayout.h"
#include "common/Bytes.h"
#include "common/Result.h"

namespace corvisto::batch {

/// One job's encoded picture.
struct RenderedJob {
    ByteVector bytes;
    PixelSize size;
    /// For a store picture: where the caption's ink and the device went, top-left origin.
    std::optional<RectD> captionInk;
    std::optional<RectD> device;
};

/// Renders the job. Runs on the calling thread; jobs of one session may run on several threads
/// at once. An error names what failed (a missing screenshot, caption key, mockup, font) and its
/// place in the plan.
[[nodiscard]] Result<RenderedJob> renderJob(const BatchSession& session, const Job& job);

}  // namespace corvisto::batch
