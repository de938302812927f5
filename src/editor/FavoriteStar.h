// The editor's star: whether its mockup is among the favourites, kept in the store.
#pragma once

#include <QtQml/qqmlregistration.h>

#include <QObject>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/Mockup.h"

namespace corvisto {

class KeyValueStore;

/// One mockup's place in the favourites list the browser shares. Main thread only.
class FavoriteStar : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the editor")
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY favoritesChanged)

public:
    FavoriteStar(const Mockup& mockup, std::shared_ptr<KeyValueStore> store,
                 QObject* parent = nullptr);

    bool isFavorite() const;
    /// Reads the list again: the browser may have changed it.
    void reload();
    /// Adds the mockup to the favourites or takes it out, and stores the list.
    Q_INVOKABLE void toggle();

Q_SIGNALS:
    void favoritesChanged();

private:
    const Mockup& m_mockup;
    std::shared_ptr<KeyValueStore> m_store;
    std::vector<std::string> m_favorites;
};

}  // namespace corvisto
