// The sheets' shared preview state.
#include "layer_editors/SheetViewModel.h"

#include "layer_editors/CropShade.h"

namespace corvisto {

SheetViewModel::SheetViewModel(QObject* parent) : QObject(parent) {
    connect(&m_live, &LivePreview::ready, this, &SheetViewModel::show);
    connect(&m_live, &LivePreview::settled, this, &SheetViewModel::previewSettled);
}

void SheetViewModel::requestPreview() {
    if (m_ready) {
        m_live.request(previewJob());
    }
}

// A repeated call sends no second readyChanged but still requests a preview. m_ready must be set
// first, as requestPreview() does nothing without it.
void SheetViewModel::becomeReady() {
    if (!m_ready) {
        m_ready = true;
        Q_EMIT readyChanged();
    }
    requestPreview();
}

void SheetViewModel::fail() {
    m_failed = true;
    Q_EMIT readyChanged();
}

void SheetViewModel::show(const QImage& image) {
    // Dimming is applied here, to the finished image, so preview jobs need not know the kept area.
    m_preview = dimmedOutside(image, m_kept);
    ++m_previewCount;
    Q_EMIT previewChanged();
}

}  // namespace corvisto
