// Hand-offs between the thread pool and the main thread, for every UI library's background work.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <mutex>
#include <utility>

namespace corvisto {

/// Qt's event queue and thread pools order a handed-over call after its hand-off, but with
/// futex locks that ThreadSanitizer cannot see. Taking this lock around the hand-off and once
/// before the call runs shows it the same order; a hand-off holds it for microseconds.
inline std::mutex& handOffLock() {
    static std::mutex lock;
    return lock;
}

/// Runs `task` on a thread of `pool`.
template <typename Task>
void startOn(QThreadPool& pool, Task task) {
    const std::scoped_lock handing(handOffLock());
    pool.start([task = std::move(task)]() mutable {
        { const std::scoped_lock started(handOffLock()); }
        task();
    });
}

/// Runs `apply` on the main thread, later, if `owner` still exists then. Callable from any
/// thread; `owner` must be a guard made on the main thread.
template <typename Owner, typename Apply>
void postToMain(QPointer<Owner> owner, Apply apply) {
    const std::scoped_lock posting(handOffLock());
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner, apply = std::move(apply)]() mutable {
            { const std::scoped_lock posted(handOffLock()); }
            if (owner) {
                apply(*owner);
            }
        },
        Qt::QueuedConnection);
}

/// Runs `work` on the thread pool, then `apply(owner, result)` on the main thread while `owner`
/// lives. `work` must not touch `owner`.
template <typename Owner, typename Work, typename Apply>
void runInBackground(Owner* owner, Work work, Apply apply) {
    QPointer<Owner> guard(owner);
    startOn(*QThreadPool::globalInstance(),
            [guard, work = std::move(work), apply = std::move(apply)]() mutable {
                postToMain(guard, [apply = std::move(apply), result = work()](Owner& self) mutable {
                    apply(self, std::move(result));
                });
            });
}

}  // namespace corvisto
