// How a sheet's live preview follows its controls: computed off the main thread, one at a
// time, at most one started per 50 ms, and the newest values always computed last.
#pragma once

#include <QImage>
#include <QObject>
#include <QTimer>
#include <functional>
#include <optional>

namespace corvisto {

/// Runs the preview computations of one sheet. A request made while a computation runs, or
/// within 50 ms of the last start, waits; waiting requests collapse into one, the newest, which
/// starts as soon as both conditions allow. So a burst of control changes gives at most one
/// preview per 50 ms, ends on its last value and never stacks computations. Main thread only.
class LivePreview : public QObject {
    Q_OBJECT

public:
    /// Computes one preview on a worker thread from the values it captured; nothing when it
    /// failed (the sheet keeps what it showed).
    using Job = std::function<std::optional<QImage>()>;

    /// The shortest time between two starts.
    static constexpr int kIntervalMs = 50;

    explicit LivePreview(QObject* parent = nullptr);

    /// Asks for a preview computed by `job`; replaces a request that has not started yet.
    void request(Job job);
    /// Whether nothing runs or waits.
    bool isIdle() const { return !m_running && !m_waiting; }
    /// How many computations have started so far.
    int startedCount() const { return m_started; }

Q_SIGNALS:
    /// A computation finished with an image.
    void ready(const QImage& image);
    /// The last computation ended and nothing waits.
    void settled();

private:
    void startIfAllowed();
    void finish(std::optional<QImage> image);

    Job m_waiting;
    bool m_running = false;
    int m_started = 0;
    QTimer m_interval;
};

}  // namespace corvisto
