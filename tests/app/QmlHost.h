// Windows of the app's QML that tests make themselves: an engine set up as the app's, a window
// from a QML text, and items found by name.
#pragma once

#include <QByteArray>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QVariantMap>
#include <memory>

namespace corvisto::testing {

/// An engine that finds the "Corvisto" module among the resources and draws symbols.
std::unique_ptr<QQmlEngine> makeQmlEngine();

/// The window `qml` describes (an ApplicationWindow), made in `engine` with `properties`,
/// resized to `size` and exposed; null, with a test failure, when it does not load. `url` names
/// the text in error messages.
std::unique_ptr<QQuickWindow> showQmlWindow(QQmlEngine& engine, const QByteArray& qml,
                                            const QUrl& url, const QVariantMap& properties,
                                            QSize size);

/// The item named `name` at or below `root` in the visual tree (delegates have only a visual
/// parent); null when there is none or `root` is null.
QQuickItem* findItem(QQuickItem* root, const QString& name);

}  // namespace corvisto::testing
