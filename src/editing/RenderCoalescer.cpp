// Preview render scheduling.
#include "editing/RenderCoalescer.h"

namespace corvisto {

bool RenderCoalescer::request() {
    if (m_running) {
        m_pending = true;
        return false;
    }
    m_running = true;
    return true;
}

bool RenderCoalescer::finish() {
    // Requests made during a run collapse into one rerun; true means still running, so the caller
    // must render again.
    m_running = m_pending;
    m_pending = false;
    return m_running;
}

}  // namespace corvisto
