// Collects what QAbstractItemModelTester reports, so a list model's broken contract fails the
// test that drove it instead of aborting the run.
#pragma once

#include <QAbstractItemModelTester>
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QtGlobal>

namespace corvisto::testing {

/// Installs itself as the message handler for its lifetime; one at a time.
class ModelWarnings {
public:
    /// The mode to give the testers whose reports this collects.
    static constexpr auto kMode = QAbstractItemModelTester::FailureReportingMode::Warning;

    ModelWarnings() {
        s_messages = &m_messages;
        m_previous = qInstallMessageHandler(
            [](QtMsgType, const QMessageLogContext& context, const QString& message) {
                if (QByteArray(context.category) == "qt.modeltest") {
                    s_messages->append(message);
                }
            });
    }
    ~ModelWarnings() {
        qInstallMessageHandler(m_previous);
        s_messages = nullptr;
    }
    ModelWarnings(const ModelWarnings&) = delete;
    ModelWarnings& operator=(const ModelWarnings&) = delete;

    const QStringList& messages() const { return m_messages; }
    std::string text() const { return m_messages.join('\n').toStdString(); }

private:
    static inline QStringList* s_messages = nullptr;
    QStringList m_messages;
    QtMessageHandler m_previous;
};

}  // namespace corvisto::testing
