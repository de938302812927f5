// The QML modules a program that shows the app's QML links: the module Corvisto and the C++
// types of each UI library under it. Include in exactly one file of a program.
#pragma once

#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(CorvistoPlugin)
Q_IMPORT_QML_PLUGIN(Corvisto_EditorPlugin)
Q_IMPORT_QML_PLUGIN(Corvisto_LayerEditorsPlugin)
Q_IMPORT_QML_PLUGIN(Corvisto_UiSupportPlugin)
