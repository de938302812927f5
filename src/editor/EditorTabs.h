// The editor's sections as tabs, which a phone shows one at a time.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <QString>
#include <QVariantList>

namespace corvisto {

/// The tabs of one editor and the one selected. Main thread only.
class EditorTabs : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    /// The tabs in the order they are shown, as `Tab` values.
    Q_PROPERTY(QVariantList tabs READ tabs CONSTANT)
    Q_PROPERTY(
        corvisto::EditorTabs::Tab selected READ selected WRITE setSelected NOTIFY selectedChanged)

public:
    /// In the order the tab bar shows them.
    enum class Tab { Info, Colors, Mockup, Layers };
    Q_ENUM(Tab)

    /// The tabs of a mockup; "Colors" only where it has colour variations.
    explicit EditorTabs(bool withColors, QObject* parent = nullptr);

    QVariantList tabs() const { return m_tabs; }
    Tab selected() const { return m_selected; }
    void setSelected(Tab tab);
    /// The tab's title ("Mockup").
    Q_INVOKABLE static QString title(corvisto::EditorTabs::Tab tab);

Q_SIGNALS:
    void selectedChanged();

private:
    QVariantList m_tabs;
    Tab m_selected = Tab::Layers;
};

}  // namespace corvisto
