/*
 * Runs the selected jobs on several threads and records what went into each picture, so that a
 * later run can skip unchanged ones. runBatch reads the old manifest, then lets the workers draw
 * job indexes from one shared RunState. Each job is hashed, skipped or rendered without a lock,
 * and its outcome is then booked under the mutex. The results are read without locking, which is
 * sound only after the threads have been joined. Old and new entries are merged into the manifest
 * last.
 */
#include "batch/BatchRun.h"

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "batch/JobRenderer.h"
#include "batch/Manifest.h"
#include "platform/AtomicFile.h"
#include "render/RenderLog.h"

namespace corvisto::batch {
namespace {

/// What the workers share; m_mutex guards the fields below it.
class RunState {
public:
    // Session, options and callback are kept by reference and must outlive the workers; the old
    // manifest is the state's own.
    RunState(const BatchSession& session, const BatchOptions& options, Manifest previous,
             const std::function<void(const JobReport&, std::size_t)>& onReport)
        : m_session(session)
        , m_options(options)
        , m_previous(std::move(previous))
        , m_onReport(onReport) {}

    void work(const std::vector<Job>& jobs) {
        // The atomic increment hands each index to one worker only. With 3 jobs and 2 workers the
        // counter ends at 5, since each worker draws one index past the end before it stops.
        for (std::size_t index = m_next++; index < jobs.size(); index = m_next++) {
            finish(run(jobs[index]), jobs[index]);
        }
    }

    Manifest& written() { return m_written; }
    std::set<std::string>& failedPaths() { return m_failed; }
    BatchSummary& summary() { return m_summary; }

private:
    struct Done {
        JobReport report;
        ManifestEntry entry;
    };

    // Runs outside the lock, so jobs render in parallel. It touches only the shared fields that
    // stay constant during the run.
    Done run(const Job& job) {
        const Stopwatch stopwatch;
        Done done{{&job, JobState::Rendered, {}, 0}, {}};
        done.entry.inputs = jobInputs(m_session, job);
        done.entry.hash = inputsHash(done.entry.inputs);
        const std::filesystem::path target = m_options.outputFolder / job.path;
        const auto previous = m_previous.find(job.path);
        std::error_code error;
        // The file must exist as well as the hash match, so a deleted picture is rendered again.
        // With the error code, a failing lookup counts as absent instead of throwing.
        if (!m_options.force && previous != m_previous.end() &&
            previous->second.hash == done.entry.hash && std::filesystem::exists(target, error)) {
            done.report.state = JobState::UpToDate;
        } else if (const auto rendered = renderJob(m_session, job); !rendered) {
            done.report.state = JobState::Failed;
            done.report.message = rendered.error().message;
        } else if (auto written = writeFileAtomically(target, rendered->bytes, SyncToDisk::No);
                   !written) {
            done.report.state = JobState::Failed;
            done.report.message = written.error().message;
        }
        if (done.report.state == JobState::Failed) {
            done.report.message = placeInPlan(m_session.plan, m_session.screenshots, job) + ": " +
                                  done.report.message;
        }
        done.report.seconds = stopwatch.seconds();
        return done;
    }

    // The callback runs while the mutex is held. This keeps calls apart and the ended count rising
    // by one, but a slow callback holds up other workers as they finish.
    void finish(Done done, const Job& job) {
        const std::lock_guard lock(m_mutex);
        switch (done.report.state) {
            case JobState::Rendered:
                ++m_summary.rendered;
                break;
            case JobState::UpToDate:
                ++m_summary.upToDate;
                break;
            case JobState::Failed:
                ++m_summary.failed;
                m_failed.insert(job.path);
                break;
        }
        // Up-to-date jobs are recorded too. A failed job leaves no entry, so its old hash cannot
        // make the next run skip it.
        if (done.report.state != JobState::Failed) {
            m_written.insert_or_assign(job.path, std::move(done.entry));
        }
        m_onReport(done.report, ++m_ended);
    }

    const BatchSession& m_session;
    const BatchOptions& m_options;
    const Manifest m_previous;
    const std::function<void(const JobReport&, std::size_t)>& m_onReport;
    std::atomic<std::size_t> m_next{0};

    std::mutex m_mutex;
    // Guarded by m_mutex until the workers have ended.
    Manifest m_written;
    std::set<std::string> m_failed;
    BatchSummary m_summary;
    std::size_t m_ended = 0;
};

}  // namespace

BatchSummary runBatch(const BatchSession& session, const BatchOptions& options,
                      const std::function<void(const JobReport&, std::size_t ended)>& onReport) {
    const Stopwatch stopwatch;
    // Reports point into this vector, so their job pointers are good only until runBatch returns.
    const std::vector<Job> jobs = selectJobs(session.jobs, options.shard, options.only);
    const std::filesystem::path manifestFile =
        options.outputFolder / manifestFileName(options.shard.index, options.shard.count);
    auto previous = readManifest(manifestFile);
    std::vector<std::string> problems;
    if (!previous) {
        problems.push_back("the manifest could not be read, so every picture was rendered: " +
                           previous.error().message);
    }
    // The state gets a copy because the entries of the local manifest are moved out during the
    // merge.
    RunState state(session, options, previous ? *previous : Manifest{}, onReport);
    // Between one worker and one per job: 8 workers for 3 jobs become 3, and 0 becomes 1. The
    // inner max keeps the upper bound from falling below the lower one when nothing is selected.
    const std::size_t workers =
        std::clamp<std::size_t>(options.workers, 1, std::max<std::size_t>(jobs.size(), 1));
    {
        std::vector<std::jthread> threads;
        // Starts at 1 because the calling thread is a worker too. Leaving the block joins the
        // others, and the code below relies on that.
        for (std::size_t index = 1; index < workers; ++index) {
            threads.emplace_back([&] { state.work(jobs); });
        }
        state.work(jobs);
    }
    // Keep what other runs (other shards' patterns, --only) wrote, for jobs still in the plan.
    std::set<std::string> inPlan;
    // Goes through the whole plan, not just the selection, so that a partial run keeps the entries
    // of jobs it did not touch.
    for (const Job& job : session.jobs) {
        inPlan.insert(job.path);
    }
    Manifest manifest;
    if (previous) {
        for (auto& [path, entry] : *previous) {
            if (inPlan.contains(path) && !state.failedPaths().contains(path)) {
                manifest.insert_or_assign(path, std::move(entry));
            }
        }
    }
    // Added after the old entries so that this run's hashes replace them.
    for (auto& [path, entry] : state.written()) {
        manifest.insert_or_assign(path, std::move(entry));
    }
    // A selection that matches nothing leaves the manifest file untouched.
    if (!jobs.empty()) {
        if (auto written = writeManifest(manifestFile, manifest); !written) {
            problems.push_back("the manifest could not be written: " + written.error().message);
        }
    }
    BatchSummary summary = state.summary();
    summary.selected = jobs.size();
    summary.seconds = stopwatch.seconds();
    summary.problems = std::move(problems);
    return summary;
}

}  // namespace corvisto::batch
