// Hand-offs between the thread pool and the main thread, for every UI library's background work.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <utility>

namespace corvisto {

/// Runs `apply` on the main thread, later, if `owner` still exists then. Callable from any
/// thread; `owner` must be a guard made on the main thread.
template <typename Owner, typename Apply>
void postToMain(QPointer<Owner> owner, Apply apply) {
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [owner, apply = std::move(apply)]() mutable {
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
    QThreadPool::globalInstance()->start(
        [guard, work = std::move(work), apply = std::move(apply)]() mutable {
            postToMain(guard, [apply = std::move(apply), result = work()](Owner& self) mutable {
                apply(self, std::move(result));
            });
        });
}

}  // namespace corvisto
