// The rule for preview renders: at most one runs, and requests made meanwhile collapse into
// exactly one more render when it ends.
#pragma once

namespace corvisto {

/// Decides when a preview render starts. Not thread-safe: the editor uses it on the main thread.
class RenderCoalescer {
public:
    /// A render is asked for. True when the caller starts one now; false when one is running,
    /// in which case the request is remembered for when it ends.
    bool request();
    /// The running render ended. True when requests came meanwhile: the caller starts exactly
    /// one more now (with the newest configuration), which counts as running.
    bool finish();
    bool isRunning() const { return m_running; }
    /// Whether a render waits for the running one to end.
    bool isPending() const { return m_pending; }

private:
    bool m_running = false;
    bool m_pending = false;
};

}  // namespace corvisto
