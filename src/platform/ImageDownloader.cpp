/*
 * Loads image URLs on a fixed pool of threads, storing what it fetches in the cache and sharing
 * one transfer among tasks that want the same URL at the same time. Each URL of a task becomes a
 * queued job; the first worker to reach a URL obtains it from cache, local file or HTTP, and
 * records the outcome for the tasks waiting on it. Recording happens under the scheduler's mutex
 * and only queues callbacks. These then run outside the lock, in order and one at a time per task.
 * Cancelling and shutting down finish a task early through the same queue.
 */
#include "platform/ImageDownloader.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <condition_variable>
#include <deque>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "common/FolderBounds.h"
#include "platform/ImageSniff.h"
#include "platform/Settings.h"

namespace corvisto {
namespace {

using CancelFlag = std::shared_ptr<std::atomic<bool>>;

Error downloadError(ErrorKind kind, DownloadError code, std::string message) {
    return Error{kind, kDownloadDomain, static_cast<long>(code), std::move(message)};
}

enum class Scheme { Http, File, Other };

bool hasScheme(std::string_view url, std::string_view scheme) {
    return url.size() >= scheme.size() &&
           std::equal(scheme.begin(), scheme.end(), url.begin(), [](char expected, char actual) {
               return expected == std::tolower(static_cast<unsigned char>(actual));
           });
}

Scheme schemeOf(std::string_view url) {
    if (hasScheme(url, "http://") || hasScheme(url, "https://")) {
        return Scheme::Http;
    }
    return hasScheme(url, "file://") ? Scheme::File : Scheme::Other;
}

// Gives 0 to 15, or -1 for a character that is no hexadecimal digit; 'F' becomes 'f' - 'a' + 10 =
// 15.
int hexValue(char digit) {
    if (digit >= '0' && digit <= '9') {
        return digit - '0';
    }
    const char lower = static_cast<char>(std::tolower(static_cast<unsigned char>(digit)));
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

/// The local path of "file:///path" or "file://localhost/path", percent escapes decoded.
std::optional<std::filesystem::path> pathOfFileUrl(std::string_view url) {
    std::string_view rest = url.substr(std::string_view("file://").size());
    // Query and fragment are cut before decoding, so an escaped "%3F" stays part of the file name.
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (hasScheme(rest, "localhost/")) {
        // Only the host name goes; the slash after it stays as the root of the path.
        rest.remove_prefix(std::string_view("localhost").size());
    }
    if (!rest.starts_with('/')) {
        return std::nullopt;
    }
    std::string decoded;
    for (std::size_t index = 0; index < rest.size(); ++index) {
        if (rest[index] != '%') {
            decoded.push_back(rest[index]);
            continue;
        }
        // An escape cut off by the end of the text gives -1 without reading past it. For "%41" the
        // digits are 4 and 1, and 4 * 16 + 1 = 65 is 'A'.
        const int high = index + 2 < rest.size() ? hexValue(rest[index + 1]) : -1;
        const int low = high >= 0 ? hexValue(rest[index + 2]) : -1;
        // "%00" is refused as well, because a zero byte would end the path early in system calls.
        if (low < 0 || (high == 0 && low == 0)) {
            return std::nullopt;
        }
        decoded.push_back(static_cast<char>(high * 16 + low));
        // Skips the two digits; the loop's own step skips the percent sign.
        index += 2;
    }
    return std::filesystem::path(decoded);
}

Result<SharedBytes> readLocalFile(const std::string& url,
                                  const std::vector<std::filesystem::path>& folders,
                                  std::uint64_t maxBytes) {
    const auto path = pathOfFileUrl(url);
    if (!path) {
        return tl::unexpected(downloadError(ErrorKind::InvalidInput, DownloadError::UnsupportedUrl,
                                            "bad file URL " + url));
    }
    // With no folders configured none_of() is true, so every file URL is refused.
    if (std::none_of(folders.begin(), folders.end(),
                     [&](const auto& folder) { return liesInside(folder, *path); })) {
        return tl::unexpected(downloadError(ErrorKind::InvalidInput, DownloadError::UnsupportedUrl,
                                            "file URL outside the allowed folders: " + url));
    }
    std::error_code error;
    const auto size = std::filesystem::file_size(*path, error);
    if (error) {
        return tl::unexpected(
            downloadError(kindOfErrno(error.value()), DownloadError::LocalFile,
                          "cannot read " + path->string() + ": " + error.message()));
    }
    // The size is compared before the contents are read, so a file over the limit is not loaded.
    // One of exactly maxBytes passes.
    if (size > maxBytes) {
        return tl::unexpected(downloadError(
            ErrorKind::TooLarge, DownloadError::LocalFile,
            path->string() + " is larger than " + std::to_string(maxBytes) + " bytes"));
    }
    std::ifstream file(*path, std::ios::binary);
    ByteVector bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    // A byte count that differs from the size asked for above means a short read or a file that
    // changed in between; it becomes an error, not a partial image.
    if (!file.is_open() || bytes.size() != size) {
        return tl::unexpected(downloadError(ErrorKind::Io, DownloadError::LocalFile,
                                            "cannot read " + path->string()));
    }
    return makeSharedBytes(std::move(bytes));
}

}  // namespace

HttpLimits DownloaderOptions::defaultLimits() {
    HttpLimits limits;
    // Large frames on slow links may take long: the deadline grows with the declared size, and
    // what fails is a transfer that stops moving or only trickles.
    const auto milliseconds = [](double seconds) {
        // The cap of 1e9 seconds keeps the product at 1e12, well within 64 bits, however large the
        // setting is. A setting of 0.5 gives 500 ms.
        return std::chrono::milliseconds(static_cast<std::int64_t>(std::min(seconds, 1e9) * 1000));
    };
    limits.totalTimeout = std::chrono::milliseconds(0);
    limits.stallTimeout = std::chrono::seconds(30);
    limits.minimumRate = settings::downloadMinimumRate();
    limits.rateWindow = milliseconds(settings::downloadRateWindowSeconds());
    limits.deadline = milliseconds(settings::downloadDeadlineSeconds());
    limits.maxBodyBytes = settings::maxImageBytes();
    return limits;
}

/// One task's progress. Fields up to `events` are guarded by the scheduler's mutex and are
/// not changed once `finished` is set, so the completion may read them without a lock.
struct DownloadTask::State {
    // Counts failed URLs as well as loaded ones; the task is over when it reaches result.total.
    std::size_t done = 0;
    PrefetchResult result;
    SharedBytes bytes;  // of the last URL done; single loads read it
    std::function<void(DownloadProgress)> progress;
    std::function<void(State&)> complete;
    bool finished = false;
    // True while one thread runs this task's callbacks, so that no second thread runs them at the
    // same time.
    bool delivering = false;
    std::deque<std::function<void()>> events;

    // A mutex of its own lets wait() work without the scheduler, which may be gone by then.
    std::mutex completedMutex;
    std::condition_variable completedChanged;
    // Set after the completion has returned, whereas `finished` is set when the completion is only
    // queued.
    bool completed = false;  // guarded by completedMutex
};

/// The worker pool and the table of transfers in flight.
class DownloadTask::Scheduler {
public:
    Scheduler(std::shared_ptr<ImageCache> cache, std::shared_ptr<HttpTransport> transport,
              DownloaderOptions options)
        : m_cache(std::move(cache))
        , m_transport(std::move(transport))
        , m_options(std::move(options)) {
        if (!m_options.isUsable) {
            m_options.isUsable = looksLikeImage;
        }
        // A setting of 0 still gives one worker; without any, queued jobs would never run.
        const std::size_t workers = std::max<std::size_t>(1, m_options.parallelTransfers);
        for (std::size_t index = 0; index < workers; ++index) {
            m_workers.emplace_back([this] { work(); });
        }
    }

    std::shared_ptr<State> submit(std::vector<std::string> urls,
                                  std::function<void(DownloadProgress)> progress,
                                  std::function<void(State&)> complete) {
        auto state = std::make_shared<State>();
        state->progress = std::move(progress);
        state->complete = std::move(complete);
        std::unordered_set<std::string> seen;
        // Keeps the first of equal URLs, so "a", "b", "a" gives a total of 2 and the task waits
        // once on each transfer.
        std::erase_if(urls, [&](const std::string& url) { return !seen.insert(url).second; });
        state->result.total = urls.size();
        bool stopping = false;
        {
            std::lock_guard lock(m_mutex);
            stopping = m_stopping;
            // Once the pool is stopping no worker takes jobs, so the task is finished here and its
            // completion runs on the calling thread below.
            if (stopping) {
                state->result.cancelled = true;
                finishLocked(state);
            } else if (urls.empty()) {
                finishLocked(state);
                // With nothing to load, the completion still goes through a worker, so it does not
                // run inside the caller's own call.
                m_jobs.emplace_back([this, state] { deliver(state); });
            } else {
                // Lets shutdown() find the task after it has dropped the queued jobs.
                m_active.insert(state);
                for (auto& url : urls) {
                    m_jobs.emplace_back(
                        [this, state, url = std::move(url)] { process(state, url); });
                }
            }
        }
        m_jobsChanged.notify_all();
        if (stopping) {
            deliver(state);
        }
        return state;
    }

    void cancel(const std::shared_ptr<State>& state) {
        {
            std::lock_guard lock(m_mutex);
            // A finished task keeps its outcome, so a late or repeated cancel queues no second
            // completion.
            if (state->finished) {
                return;
            }
            state->result.cancelled = true;
            // A task can wait on several transfers, so the whole table is searched. Its jobs still
            // in the queue are left there; process() returns at once when it sees the task
            // finished.
            for (auto transfer = m_transfers.begin(); transfer != m_transfers.end();) {
                auto& waiters = transfer->second->waiters;
                std::erase(waiters, state);
                if (waiters.empty()) {
                    // Nobody waits any more: stop it, and let a later request start afresh.
                    transfer->second->cancelled->store(true);
                    // The worker running the transfer holds its own pointer, so the object
                    // outlives this erase.
                    transfer = m_transfers.erase(transfer);
                } else {
                    ++transfer;
                }
            }
            finishLocked(state);
        }
        // The completion runs on the cancelling thread, unless another thread is already
        // delivering for this task.
        deliver(state);
    }

    // Everything that stops work happens in one locked step; then the callbacks run, then the
    // threads are joined. A worker busy with a transfer finds its tasks finished when it returns,
    // and records nothing.
    void shutdown() {
        std::vector<std::shared_ptr<State>> cancelled;
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
            m_jobs.clear();
            for (auto& [url, transfer] : m_transfers) {
                transfer->cancelled->store(true);
            }
            m_transfers.clear();
            // Works on a copy because finishLocked() erases from m_active, which would upset a
            // loop over the set itself.
            cancelled.assign(m_active.begin(), m_active.end());
            for (auto& state : cancelled) {
                state->result.cancelled = true;
                finishLocked(state);
            }
        }
        m_jobsChanged.notify_all();
        for (auto& state : cancelled) {
            deliver(state);
        }
        for (auto& worker : m_workers) {
            // Joined without the lock, since a worker needs m_mutex to record its outcome and to
            // notice the stop.
            worker.join();
        }
        m_workers.clear();
    }

private:
    struct Transfer {
        std::vector<std::shared_ptr<State>> waiters;
        // The flag belongs to the transfer, not to a task: one task giving up must not stop a
        // download that others still wait for.
        CancelFlag cancelled = std::make_shared<std::atomic<bool>>(false);
    };

    void work() {
        for (;;) {
            std::function<void()> job;
            {
                std::unique_lock lock(m_mutex);
                // The condition is tested before sleeping and after each wake-up, so neither a job
                // queued earlier nor a spurious wake-up goes wrong.
                m_jobsChanged.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
                if (m_stopping) {
                    return;
                }
                job = std::move(m_jobs.front());
                m_jobs.pop_front();
            }
            job();
        }
    }

    // If tasks A and B both want one URL, the first worker registers a transfer with A waiting and
    // starts to load. The second finds it, adds B and is free for other jobs at once; when the
    // load ends, A and B both get the same outcome.
    void process(const std::shared_ptr<State>& state, const std::string& url) {
        auto transfer = std::make_shared<Transfer>();
        {
            std::lock_guard lock(m_mutex);
            // The task may have been cancelled while this job was queued.
            if (state->finished) {
                return;
            }
            // The lookup creates an empty slot for a new URL, so a null pointer means this worker
            // is the first and must do the loading.
            auto& slot = m_transfers[url];
            if (slot) {
                slot->waiters.push_back(state);
                return;
            }
            slot = transfer;
            transfer->waiters.push_back(state);
        }
        const auto outcome = obtain(url, transfer->cancelled);
        std::vector<std::shared_ptr<State>> waiters;
        {
            std::lock_guard lock(m_mutex);
            // After a cancel, a later request may have registered a new transfer for the same URL.
            // Comparing the pointers keeps this worker from removing that one.
            if (auto found = m_transfers.find(url);
                found != m_transfers.end() && found->second == transfer) {
                m_transfers.erase(found);
            }
            // Taken in the same locked step as the erase above, so no task can join a transfer
            // whose outcome has already been given out.
            waiters = std::move(transfer->waiters);
            for (auto& waiter : waiters) {
                recordLocked(waiter, url, outcome);
            }
        }
        for (auto& waiter : waiters) {
            deliver(waiter);
        }
    }

    /// The URL's bytes, from a usable cache entry or fetched and stored.
    Result<SharedBytes> obtain(const std::string& url, const CancelFlag& cancelled) {
        const Scheme scheme = schemeOf(url);
        if (scheme == Scheme::Other) {
            return tl::unexpected(downloadError(
                ErrorKind::InvalidInput, DownloadError::UnsupportedUrl, "unsupported URL " + url));
        }
        // Asks for the file, not for memory: an entry cleared from disk is fetched and stored
        // again even when its bytes are still in memory.
        if (m_cache->diskPath(url)) {
            if (auto cached = m_cache->bytes(url); cached && isUsableEntry(url, **cached)) {
                return *cached;
            }
            // An unusable entry counts as missing; it goes now so no reader sees it again.
            if (auto removed = m_cache->remove(url); !removed) {
                return tl::unexpected(removed.error());
            }
        }
        // Looked at only before new work starts; a usable cached entry has been returned by now.
        if (cancelled->load()) {
            return tl::unexpected(
                downloadError(ErrorKind::Cancelled, DownloadError::Cancelled, "cancelled " + url));
        }
        // Stays empty for local files, which have no server headers.
        EntryInfo fromServer;
        auto fetched = scheme == Scheme::File ? readLocalFile(url, m_options.fileFolders,
                                                              m_options.limits.maxBodyBytes)
                                              : fetchHttp(url, cancelled, fromServer);
        if (!fetched) {
            return fetched;
        }
        // A body cut short without a Content-Length looks complete to the transport: only
        // the check tells, and nothing it refuses is stored.
        if (!m_options.isUsable(**fetched)) {
            return tl::unexpected(downloadError(ErrorKind::Decode, DownloadError::NotAnImage,
                                                url + " did not deliver an image"));
        }
        // Success means the entry is stored, so a failed store fails the URL even though its bytes
        // are at hand.
        if (auto stored = m_cache->store(url, *fetched, fromServer); !stored) {
            return tl::unexpected(stored.error());
        }
        return fetched;
    }

    /// Whether a cached entry may be used. One stored with its info was checked then and only
    /// needs to keep its length; one without (left by an older version) is checked as a
    /// download is, once.
    bool isUsableEntry(const std::string& url, const ByteVector& bytes) {
        // If the info says 5000 bytes and the entry has 4096, the full check below decides
        // instead.
        if (const auto info = m_cache->info(url); info && info->length == bytes.size()) {
            return looksLikeImage(bytes);
        }
        if (!m_options.isUsable(bytes)) {
            return false;
        }
        // Without its info the entry is only checked again next time.
        (void)m_cache->storeInfo(url, EntryInfo{bytes.size(), {}, {}});
        return true;
    }

    Result<SharedBytes> fetchHttp(const std::string& url, const CancelFlag& cancelled,
                                  EntryInfo& fromServer) {
        HttpRequest request;
        request.url = url;
        request.limits = m_options.limits;
        // Sharing the flag lets cancel() and shutdown() stop the transfer while send() is waiting.
        request.cancelled = cancelled;
        auto response = m_transport->send(request);
        if (!response) {
            return tl::unexpected(response.error());
        }
        // Any status but 200 is a failure, other 2xx codes included. A 404 becomes NotFound and a
        // 503 becomes Network.
        if (response->status != 200) {
            return tl::unexpected(downloadError(
                kindOfHttpStatus(response->status), DownloadError::HttpStatus,
                "the server answered " + std::to_string(response->status) + " for " + url));
        }
        fromServer.etag = std::move(response->etag);
        fromServer.lastModified = std::move(response->lastModified);
        return makeSharedBytes(ByteVector(response->body.begin(), response->body.end()));
    }

    void recordLocked(const std::shared_ptr<State>& state, const std::string& url,
                      const Result<SharedBytes>& outcome) {
        // A task can be finished by a cancel while the transfer runs. Its fields must then stay as
        // they are, because the completion may be reading them without a lock.
        if (state->finished) {
            return;
        }
        ++state->done;
        if (outcome) {
            state->bytes = *outcome;
        } else {
            state->result.failures.emplace_back(url, outcome.error());
        }
        if (state->progress) {
            // The event is stored inside the state itself, so a shared pointer in it would form a
            // cycle. The plain pointer holds because deliver() is called with a shared one.
            State* raw = state.get();
            // The counts are copied now, so a task of three URLs reports 1, 2 and 3 even when the
            // callbacks run late.
            const DownloadProgress progress{state->done, state->result.total};
            state->events.emplace_back([raw, progress] { raw->progress(progress); });
        }
        // Tested after the progress event is queued, so the completion follows the last progress
        // report.
        if (state->done == state->result.total) {
            finishLocked(state);
        }
    }

    // Needs m_mutex held and a task not finished yet, otherwise a second completion would be
    // queued. Erasing a task that never was in m_active does nothing.
    void finishLocked(const std::shared_ptr<State>& state) {
        state->finished = true;
        m_active.erase(state);
        State* raw = state.get();
        state->events.emplace_back([raw] { raw->complete(*raw); });
    }

    /// Runs the task's pending callbacks in order, outside the lock; a thread that finds
    /// another delivering leaves its events to it.
    void deliver(const std::shared_ptr<State>& state) {
        std::unique_lock lock(m_mutex);
        // The delivering thread looks at the queue again under this mutex before it clears the
        // flag, so events left to it are not lost. This also covers a progress callback that
        // cancels its own task: the completion runs after that callback returns.
        if (state->delivering) {
            return;
        }
        state->delivering = true;
        bool completed = false;
        while (!state->events.empty()) {
            auto event = std::move(state->events.front());
            state->events.pop_front();
            // The completion is always the last event of a task.
            const bool isCompletion = state->finished && state->events.empty();
            // Callbacks may start or cancel tasks, which locks m_mutex; holding it here would
            // deadlock.
            lock.unlock();
            event();
            lock.lock();
            completed = completed || isCompletion;
        }
        state->delivering = false;
        lock.unlock();
        if (completed) {
            // Signalled only after the completion has returned, so a thread released from wait()
            // can rely on its effects.
            std::lock_guard completedLock(state->completedMutex);
            state->completed = true;
            state->completedChanged.notify_all();
        }
    }

    std::shared_ptr<ImageCache> m_cache;
    std::shared_ptr<HttpTransport> m_transport;
    DownloaderOptions m_options;
    std::mutex m_mutex;
    std::condition_variable m_jobsChanged;
    // Guarded by m_mutex:
    std::deque<std::function<void()>> m_jobs;
    std::unordered_map<std::string, std::shared_ptr<Transfer>> m_transfers;
    // Holds unfinished tasks, which keeps them reachable for shutdown() even when the caller has
    // dropped its handle.
    std::unordered_set<std::shared_ptr<State>> m_active;
    bool m_stopping = false;
    // Written only by the constructor and shutdown().
    std::vector<std::thread> m_workers;
};

// The weak pointer lets a handle outlive the downloader without keeping its worker pool alive.
DownloadTask::DownloadTask(std::weak_ptr<Scheduler> scheduler, std::shared_ptr<State> state)
    : m_scheduler(std::move(scheduler)), m_state(std::move(state)) {}

void DownloadTask::cancel() {
    // Once the scheduler is gone there is nothing left to stop, and the call does nothing.
    if (auto scheduler = m_scheduler.lock()) {
        scheduler->cancel(m_state);
    }
}

// Returns at once when the completion has already run. Must not be called from the task's own
// callbacks, since the flag is set only after they return.
void DownloadTask::wait() const {
    std::unique_lock lock(m_state->completedMutex);
    m_state->completedChanged.wait(lock, [this] { return m_state->completed; });
}

ImageDownloader::ImageDownloader(std::shared_ptr<ImageCache> cache,
                                 std::shared_ptr<HttpTransport> transport,
                                 DownloaderOptions options)
    : m_cache(cache)
    , m_scheduler(std::make_shared<DownloadTask::Scheduler>(std::move(cache), std::move(transport),
                                                            std::move(options))) {}

// Blocks until the workers have ended, which includes a running transfer noticing its raised flag.
// The threads must be joined here because destroying a joinable std::thread ends the program.
ImageDownloader::~ImageDownloader() {
    m_scheduler->shutdown();
}

// One failed URL does not stop the others; failures are collected in the result with their URLs,
// and the completion gets them together.
std::shared_ptr<DownloadTask> ImageDownloader::prefetch(
    std::vector<std::string> urls, std::function<void(PrefetchResult)> completion,
    std::function<void(DownloadProgress)> progress) {
    auto state =
        m_scheduler->submit(std::move(urls), std::move(progress),
                            [completion = std::move(completion)](DownloadTask::State& done) {
                                // The callback is optional, and calling an empty std::function
                                // would throw.
                                if (completion) {
                                    completion(done.result);
                                }
                            });
    return std::make_shared<DownloadTask>(m_scheduler, std::move(state));
}

std::shared_ptr<DownloadTask> ImageDownloader::loadImage(
    std::string url, std::function<void(Result<SharedBytes>)> completion) {
    auto state = m_scheduler->submit(
        {std::move(url)}, {}, [completion = std::move(completion)](DownloadTask::State& done) {
            if (!completion) {
                return;
            }
            // Tested first, because a cancelled load has usually recorded neither a failure nor
            // bytes. Past both tests the single URL has succeeded, so `bytes` is its image.
            if (done.result.cancelled) {
                completion(tl::unexpected(
                    downloadError(ErrorKind::Cancelled, DownloadError::Cancelled, "cancelled")));
            } else if (!done.result.failures.empty()) {
                completion(tl::unexpected(done.result.failures.front().second));
            } else {
                completion(done.bytes);
            }
        });
    return std::make_shared<DownloadTask>(m_scheduler, std::move(state));
}

}  // namespace corvisto
