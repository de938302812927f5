/*
 * Answers the info panel's questions straight from the document on each call, keeping no copy, and
 * passes on the document's frame size signal as its own.
 */
#include "editor/MockupInfo.h"

#include <QUrl>

#include "catalogue/MockupQueries.h"
#include "ui_support/AppLinks.h"

namespace corvisto {

MockupInfo::MockupInfo(MockupDocument* document, QObject* parent)
    : QObject(parent), m_document(document) {
    connect(m_document, &MockupDocument::frameSizeChanged, this, &MockupInfo::frameSizeChanged);
}

// Lowering the case first lets any spelling of "iPad" match; other categories pass through, so
// "Phone" gives "phone".
QString MockupInfo::category() const {
    const QString category = QString::fromStdString(m_document->mockup().category).toLower();
    return category == "ipad" ? QStringLiteral("tablet") : category;
}

QString MockupInfo::authorName() const {
    const auto& author = m_document->mockup().author;
    return author ? QString::fromStdString(author->name) : QStringLiteral("Unknown");
}

QString MockupInfo::authorUrl() const {
    const auto& author = m_document->mockup().author;
    if (!author || !author->url) {
        return {};
    }
    // Only what openLink() opens is offered: never files or other programs' schemes.
    const QUrl url(QString::fromStdString(*author->url), QUrl::StrictMode);
    return isOpenableLink(url) ? url.toString() : QString();
}

// Goes through authorUrl(), so a missing author, a missing link or one that is not openable does
// nothing.
void MockupInfo::openAuthorPage() const {
    if (const QString url = authorUrl(); !url.isEmpty()) {
        openLink(QUrl(url));
    }
}

int MockupInfo::screenCount() const {
    return static_cast<int>(numberOfScreens(m_document->mockup()));
}

}  // namespace corvisto
