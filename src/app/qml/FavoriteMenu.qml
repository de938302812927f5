// The context menu of a mockup: add it to the favourites or remove it.
import QtQuick
import Corvisto
import QtQuick.Controls

Menu {
    id: root

    property bool isFavorite

    signal toggled

    MenuItem {
        objectName: "favoriteMenuItem"
        text: root.isFavorite ? "Remove from favorites" : "Add to favorites"
        icon.source: "image://symbol/" + (root.isFavorite ? "star" : "star.fill")
        onTriggered: root.toggled()
    }
}
