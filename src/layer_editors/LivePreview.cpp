// The live preview's scheduling.
#include "layer_editors/LivePreview.h"

#include <utility>

#include "ui_support/MainThread.h"

namespace corvisto {

LivePreview::LivePreview(QObject* parent) : QObject(parent) {
    m_interval.setSingleShot(true);
    m_interval.setInterval(kIntervalMs);
    m_interval.setTimerType(Qt::PreciseTimer);
    // A request held back by the interval has no other trigger once the running job has ended, so
    // the timeout has to try again.
    connect(&m_interval, &QTimer::timeout, this, &LivePreview::startIfAllowed);
}

void LivePreview::request(Job job) {
    m_waiting = std::move(job);
    startIfAllowed();
}

void LivePreview::startIfAllowed() {
    if (!m_waiting || m_running || m_interval.isActive()) {
        return;
    }
    // Emptying the slot lets a request made during the run wait there without touching the running
    // job.
    Job job = std::exchange(m_waiting, nullptr);
    m_running = true;
    ++m_started;
    m_interval.start();
    runInBackground(this, std::move(job), [](LivePreview& self, std::optional<QImage> image) {
        self.finish(std::move(image));
    });
}

void LivePreview::finish(std::optional<QImage> image) {
    // Cleared before the signal, so a listener that requests a new preview from `ready` isn't
    // blocked by the job that just ended.
    m_running = false;
    if (image) {
        Q_EMIT ready(*image);
    }
    startIfAllowed();
    // A job still held back by the interval counts as waiting, so `settled` is put off until a
    // later finish.
    if (isIdle()) {
        Q_EMIT settled();
    }
}

}  // namespace corvisto
