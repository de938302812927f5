/*
 * Turns a plan and a screenshot set into the flat list of pictures to make. Nested loops over
 * language, device, output and screenshot group fix the order, and each job stores indices rather
 * than copies, so it is valid only with the same plan and set. `placeInPlan` follows those indices
 * back to names for messages.
 */
#include "batch/Job.h"

#include <algorithm>
#include <cstdio>

namespace corvisto::batch {
namespace {

bool appliesTo(const PlanOutput& output, const PlanDevice& device) {
    return output.devices.empty() || std::find(output.devices.begin(), output.devices.end(),
                                               device.name) != output.devices.end();
}

std::string extensionOf(const PlanOutput& output) {
    return output.format == PictureFormat::Jpeg ? "jpg" : "png";
}

std::string fileName(std::size_t picture, const std::string& screenshot, const PlanOutput& output) {
    char number[24];
    // Pads to two digits, so picture 7 gives "07" and picture 123 stays "123".
    std::snprintf(number, sizeof number, "%02zu", picture);
    return std::string(number) + "-" + displayName(screenshot) + "." + extensionOf(output);
}

}  // namespace

std::vector<Job> expandJobs(const Plan& plan, const ScreenshotSet& set,
                            const std::function<std::size_t(const PlanDevice&)>& screensOf) {
    std::vector<Job> jobs;
    if (set.names.empty()) {
        return jobs;
    }
    for (std::size_t language = 0; language < set.languages.size(); ++language) {
        for (std::size_t device = 0; device < plan.devices.size(); ++device) {
            // A count of 0 is raised to 1, because the next line divides by it.
            const std::size_t screens = std::max<std::size_t>(1, screensOf(plan.devices[device]));
            // Rounds up, so 5 screenshots on 2 screens give (5 + 1) / 2 = 3 pictures.
            const std::size_t pictures = (set.names.size() + screens - 1) / screens;
            for (std::size_t output = 0; output < plan.outputs.size(); ++output) {
                if (!appliesTo(plan.outputs[output], plan.devices[device])) {
                    continue;
                }
                for (std::size_t picture = 0; picture < pictures; ++picture) {
                    Job job{language, device, output, picture + 1, {}, {}};
                    for (std::size_t screen = 0; screen < screens; ++screen) {
                        // The remainder wraps the last picture: with 5 names and 2 screens,
                        // picture index 2 takes names 4 and 5 % 5 = 0.
                        job.screenshots.push_back(
                            set.names[(picture * screens + screen) % set.names.size()]);
                    }
                    job.path = set.languages[language].tag + "/" + plan.devices[device].name + "/" +
                               plan.outputs[output].name + "/" +
                               fileName(picture + 1, job.screenshots.front(), plan.outputs[output]);
                    jobs.push_back(std::move(job));
                }
            }
        }
    }
    return jobs;
}

std::string placeInPlan(const Plan& plan, const ScreenshotSet& set, const Job& job) {
    // Without languages in the plan, the index counts the set's languages, so there is no
    // `languages[...]` entry to point to.
    const std::string language =
        "language \"" + set.languages[job.language].tag + "\"" +
        (plan.languages.empty() ? std::string(" (screenshot folder)")
                                : " (languages[" + std::to_string(job.language) + "])");
    return language + ", device \"" + plan.devices[job.device].name + "\" (devices[" +
           std::to_string(job.device) + "]), output \"" + plan.outputs[job.output].name +
           "\" (outputs[" + std::to_string(job.output) + "])";
}

}  // namespace corvisto::batch
