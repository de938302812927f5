// The jobs of a plan: one per picture, languages × devices × outputs × screenshot groups.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "batch/Plan.h"
#include "batch/ScreenshotSet.h"

namespace corvisto::batch {

/// One picture to make.
struct Job {
    /// Indices into the set's languages, the plan's devices and the plan's outputs.
    std::size_t language = 0;
    std::size_t device = 0;
    std::size_t output = 0;
    /// Counted from 1 in screenshot order.
    std::size_t picture = 1;
    /// The screenshots of the device's screens, highest `zIndex` first.
    std::vector<std::string> screenshots;
    /// Where the picture goes below the output folder:
    /// "<language>/<device>/<output>/<nn>-<name>.<ext>", with '/' separators.
    std::string path;
};

/// Every job of the plan, in a fixed order: by language, device, output, then picture. A device
/// with n screens takes n screenshots a picture, in order; the last picture's spare screens
/// start again from the first screenshots. `screensOf` tells a device's number of screens
/// (at least 1).
std::vector<Job> expandJobs(const Plan& plan, const ScreenshotSet& set,
                            const std::function<std::size_t(const PlanDevice&)>& screensOf);

/// Where a job comes from in the plan, for messages:
/// `language "ar" (languages[1]), device "phone" (devices[0]), output "store" (outputs[0])`.
std::string placeInPlan(const Plan& plan, const ScreenshotSet& set, const Job& job);

}  // namespace corvisto::batch
