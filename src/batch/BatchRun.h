// Running a plan's jobs: the selected part, on several threads, skipping pictures whose inputs
// have not changed since the manifest was written.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "batch/BatchSession.h"
#include "batch/JobSelection.h"

namespace corvisto::batch {

/// How a run goes.
struct BatchOptions {
    std::filesystem::path outputFolder;
    /// Jobs rendered at once.
    std::size_t workers = 1;
    /// Render every selected job, changed or not.
    bool force = false;
    Shard shard;
    /// A shell pattern over the output paths; none selects all.
    std::optional<std::string> only;
};

enum class JobState {
    /// Rendered and written.
    Rendered,
    /// Its inputs are those of the manifest and its file is there: left as it is.
    UpToDate,
    Failed,
};

/// How one job ended.
struct JobReport {
    const Job* job = nullptr;
    JobState state = JobState::Failed;
    /// For a failure: where the job comes from in the plan, then what went wrong.
    std::string message;
    double seconds = 0;
};

/// The counts of a run.
struct BatchSummary {
    std::size_t selected = 0;
    std::size_t rendered = 0;
    std::size_t upToDate = 0;
    std::size_t failed = 0;
    double seconds = 0;
    /// Problems of the run itself: a manifest that could not be read (every job was then
    /// rendered) or written.
    std::vector<std::string> problems;
};

/// Runs the jobs of the shard that match the pattern, each picture written atomically to
/// `outputFolder/<job path>`, then writes the manifest: entries of jobs that failed are
/// dropped, entries of jobs not in the plan any more are dropped, the others kept. A failing
/// job never stops the others.
///
/// `onReport` is called as each job ends, from the worker threads but one call at a time, with
/// the number of jobs ended so far.
BatchSummary runBatch(const BatchSession& session, const BatchOptions& options,
                      const std::function<void(const JobReport&, std::size_t ended)>& onReport);

}  // namespace corvisto::batch
