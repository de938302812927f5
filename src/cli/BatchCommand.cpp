// `corvisto batch`: a whole set of store pictures (screenshots × languages × devices × sizes)
// from one plan file, rendered in parallel and only where inputs changed.
#include <unistd.h>

#include <charconv>
#include <cstdio>
#include <iomanip>
#include <sstream>
#include <thread>

#include "batch/BatchRun.h"
#include "batch/PlanFile.h"
#include "cli/CatalogueAccess.h"
#include "cli/Command.h"
#include "platform/Resources.h"

namespace corvisto::cli {
namespace {

// The defaults named here are also written in BatchArguments and in the help of kBatchOptions, so
// a changed default has to be changed in all three.
constexpr const char* kBatchUsage =
    "usage: corvisto batch PLAN.json [-o DIR] [--jobs N] [--shard K/N] [--only GLOB]\n"
    "                      [--dry-run] [--force]\n"
    "  Renders every picture of the plan into DIR/<language>/<device>/<output>/ (default\n"
    "  DIR: store-pictures), skipping pictures whose inputs are unchanged since the last run\n"
    "  (DIR/manifest.json); --force renders them all. --jobs: pictures at once (default: the\n"
    "  number of cores). --shard K/N: only the K-th of N equal parts, for CI matrices and job\n"
    "  arrays. --only GLOB: only output paths matching GLOB (e.g. 'ar/*'). --dry-run: print\n"
    "  the selected pictures' paths, one a line, and render nothing.\n";

struct BatchArguments {
    std::filesystem::path plan;
    std::filesystem::path output = "store-pictures";
    // hardware_concurrency() may return 0 when the number is unknown; max turns that into one job.
    // The limit of 256 in parseCount applies to a typed value, not to this default.
    std::size_t jobs = std::max(1u, std::thread::hardware_concurrency());
    batch::Shard shard;
    std::optional<std::string> only;
    bool dryRun = false;
    bool force = false;
};

// Reads a whole number from 1 to 256 and gives nothing for any other text.
std::optional<std::size_t> parseCount(const std::string& text) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character that does not fit, so "8x" parses as 8 but leaves
    // `end` before the x and is refused. Empty text and "-1" fail with an error code, "0" and
    // "257" fail the range.
    if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > 256) {
        return std::nullopt;
    }
    return value;
}

// Goes through the arguments once: flags first, then the plan, then options that take the next
// argument as their value. A repeated option replaces the earlier value, while a second plan is an
// error.
Result<BatchArguments> parseArguments(const std::vector<std::string>& arguments) {
    BatchArguments parsed;
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& name = arguments[i];
        if (name == "--dry-run") {
            parsed.dryRun = true;
            continue;
        }
        if (name == "--force") {
            parsed.force = true;
            continue;
        }
        // The flags are handled above because they take no value; from here on, a word without a
        // leading dash is the plan.
        if (!name.starts_with("-")) {
            if (!parsed.plan.empty()) {
                return usageFailure("one plan at a time, not also \"" + printable(name) + "\"");
            }
            parsed.plan = name;
            continue;
        }
        // Names are not checked until further down, so a last argument with a dash may be either a
        // misspelt flag or an option without its value; the message covers both.
        if (i + 1 == arguments.size()) {
            return usageFailure("unknown option or missing value: \"" + printable(name) + "\"");
        }
        // Advancing the loop's own index keeps the value from being read again as an option or as
        // the plan.
        const std::string& value = arguments[++i];
        if (name == "-o" || name == "--output") {
            parsed.output = value;
        } else if (name == "--jobs" || name == "-j") {
            const auto jobs = parseCount(value);
            if (!jobs) {
                return usageFailure("--jobs takes a number from 1 to 256");
            }
            parsed.jobs = *jobs;
        } else if (name == "--shard") {
            const auto shard = batch::parseShard(value);
            if (!shard) {
                return usageFailure("--shard takes K/N with 1 <= K <= N, not \"" +
                                    printable(value) + "\"");
            }
            parsed.shard = *shard;
        } else if (name == "--only") {
            parsed.only = value;
        } else {
            return usageFailure("unknown option \"" + printable(name) + "\"");
        }
    }
    // Can only be checked after the loop, as the plan may stand before, between or after the
    // options. An empty argument leaves the path empty and also ends here.
    if (parsed.plan.empty()) {
        return usageFailure("the plan file is required");
    }
    return parsed;
}

/// Shows how far the run has come: a bar redrawn in place on a terminal, else one line per
/// finished picture.
class Progress {
public:
    Progress(const CommandContext& context, std::size_t total, bool terminal)
        : m_context(context), m_total(total), m_terminal(terminal) {}

    // Failures go to the error stream in both modes, while lines for successful pictures appear
    // only without a terminal. The counter and the bar flag are plain members without a lock, so
    // calls must come one at a time.
    void report(const batch::JobReport& report, std::size_t ended) {
        if (report.state == batch::JobState::Failed) {
            ++m_failed;
            // Without this the message would be written onto the end of the bar, which has no line
            // break; the bar is drawn again below.
            clearBar();
            m_context.err << "failed " << printable(report.job->path) << ": "
                          << printable(report.message) << '\n';
        } else if (!m_terminal) {
            m_context.out << (report.state == batch::JobState::Rendered ? "rendered "
                                                                        : "up to date ")
                          << printable(report.job->path) << " (" << std::fixed
                          << std::setprecision(2) << report.seconds << " s)\n"
                          << std::flush;
        }
        if (m_terminal) {
            drawBar(ended);
        }
    }

    void end() { clearBar(); }

private:
    void drawBar(std::size_t ended) {
        constexpr std::size_t kWidth = 30;
        // Multiplying before dividing keeps the integer result useful: 7 of 20 gives 210 / 20 = 10
        // marks. A total of 0 shows a full bar instead of dividing by zero. `ended` must not
        // exceed the total, or the unsigned kWidth - filled would wrap round.
        const std::size_t filled = m_total == 0 ? kWidth : ended * kWidth / m_total;
        m_context.err << "\r[" << std::string(filled, '#') << std::string(kWidth - filled, '.')
                      << "] " << ended << '/' << m_total;
        if (m_failed > 0) {
            m_context.err << ", " << m_failed << " failed";
        }
        m_context.err << std::flush;
        m_barShown = true;
    }

    void clearBar() {
        if (m_barShown) {
            // The carriage return goes to the start of the line and the escape sequence erases
            // from there to its end, so a shorter text leaves no remains of the bar.
            m_context.err << "\r\x1b[K" << std::flush;
            m_barShown = false;
        }
    }

    // Held by reference, so the context must outlive this object.
    const CommandContext& m_context;
    std::size_t m_total;
    bool m_terminal;
    std::size_t m_failed = 0;
    bool m_barShown = false;
};

std::string summaryLine(const batch::BatchSummary& summary) {
    std::ostringstream line;
    line << summary.selected << " pictures: " << summary.rendered << " rendered, "
         << summary.upToDate << " up to date, " << summary.failed << " failed, in " << std::fixed
         << std::setprecision(1) << summary.seconds << " s";
    // The rate counts rendered pictures only: 12 rendered in 4 s adds "(3.00 pictures/s)", however
    // many were up to date. The test on seconds avoids a division by zero.
    if (summary.rendered > 0 && summary.seconds > 0) {
        line << " (" << std::setprecision(2)
             << static_cast<double>(summary.rendered) / summary.seconds << " pictures/s)";
    }
    return line.str();
}

// For arguments that cannot be parsed: shows the usage and exits with 2, where failure() exits
// with 1 and leaves the usage out.
int reportUsage(const CommandContext& context, const std::string& message) {
    context.err << "error: " << printable(message) << '\n' << kBatchUsage;
    return kExitUsage;
}

int failure(const CommandContext& context, const std::string& message) {
    context.err << "error: " << printable(message) << '\n';
    return kExitFailure;
}

}  // namespace

// Prepares everything in a fixed order, arguments, presets, plan, catalogue and session, and stops
// at the first that fails, before any picture is rendered.
int runBatchCommand(const CommandContext& context) {
    const auto arguments = parseArguments(context.arguments);
    if (!arguments) {
        return reportUsage(context, arguments.error().message);
    }
    auto presets = batch::readStorePresets(resourceDirectory() / batch::kStorePresetsFile);
    if (!presets) {
        return failure(context, "the store presets cannot be read: " + presets.error().message);
    }
    auto plan = batch::readPlanFile(arguments->plan, std::move(*presets));
    if (!plan) {
        return failure(context, "the plan " + arguments->plan.string() +
                                    " cannot be used: " + plan.error().message);
    }
    // A relative catalogue path is resolved against the plan's folder, not the working directory;
    // an absolute one replaces the folder when joined with `/`. This has to happen before the plan
    // is moved into the session.
    const std::string catalogueName =
        isServiceUrl(plan->catalogue) ? plan->catalogue : (plan->folder / plan->catalogue).string();
    auto catalogue = loadCatalogue(catalogueName);
    if (!catalogue) {
        return failure(context, "catalogue: " + catalogue.error().message);
    }
    auto session =
        batch::prepareSession(std::move(*plan), std::move(catalogue->mockups), catalogue->images);
    if (!session) {
        return failure(context, session.error().message);
    }
    const batch::BatchSession& ready = **session;
    // Comes before the prefetch, so a dry run downloads none of the mockups' images, though the
    // catalogue itself has been loaded.
    if (arguments->dryRun) {
        for (const batch::Job& job :
             batch::selectJobs(ready.jobs, arguments->shard, arguments->only)) {
            context.out << job.path << '\n';
        }
        return context.out.flush() ? kExitSuccess : kExitFailure;
    }
    // The downloader is null for a catalogue file, whose images are read from its folder. Devices
    // are fetched one after another, because prefetchMockup waits for its downloads.
    if (catalogue->downloader) {
        for (const batch::PreparedDevice& device : ready.devices) {
            if (device.mockup) {
                prefetchMockup(*device.mockup, *catalogue->downloader, context.err);
            }
        }
    }
    batch::BatchOptions options{arguments->output, arguments->jobs, arguments->force,
                                arguments->shard, arguments->only};
    // Uses the same shard and glob that are handed to runBatch, so the bar's total counts selected
    // pictures, not the whole plan.
    const std::size_t total = batch::selectJobs(ready.jobs, options.shard, options.only).size();
    // The bar is drawn on the error stream, so that is the stream tested; standard output may be
    // redirected without losing the bar.
    Progress progress(context, total, isatty(STDERR_FILENO) == 1);
    const auto summary = batch::runBatch(
        ready, options,
        [&](const batch::JobReport& report, std::size_t ended) { progress.report(report, ended); });
    // Removes the bar first, so that the problems and the summary start on an empty line.
    progress.end();
    for (const std::string& problem : summary.problems) {
        context.err << "error: " << printable(problem) << '\n';
    }
    context.out << summaryLine(summary) << '\n';
    const bool ok = summary.failed == 0 && summary.problems.empty();
    // The flush is evaluated first and its result counts: a run whose output could not be written
    // exits with failure even if each picture succeeded.
    return context.out.flush() && ok ? kExitSuccess : kExitFailure;
}

}  // namespace corvisto::cli
