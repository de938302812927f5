/*
 * Builds the tab list once, in the constructor, and takes the titles from the enumerator names, so
 * renaming an enumerator also renames its tab.
 */
#include "editor/EditorTabs.h"

#include <QMetaEnum>

#include "ui_support/PropertyUpdate.h"

namespace corvisto {

EditorTabs::EditorTabs(bool withColors, QObject* parent) : QObject(parent) {
    for (const Tab tab : {Tab::Info, Tab::Colors, Tab::Mockup, Tab::Layers}) {
        if (tab != Tab::Colors || withColors) {
            // Tabs are appended in loop order, which becomes the order shown.
            m_tabs.append(QVariant::fromValue(tab));
        }
    }
}

void EditorTabs::setSelected(Tab tab) {
    updateProperty(this, m_selected, tab, &EditorTabs::selectedChanged);
}

QString EditorTabs::title(Tab tab) {
    // The enumerators are named as the tabs are titled.
    return QString::fromLatin1(QMetaEnum::fromType<Tab>().valueToKey(static_cast<int>(tab)));
}

}  // namespace corvisto
