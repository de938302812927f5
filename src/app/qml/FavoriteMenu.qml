// The context menu of a mockup: add it to the favourites or remove it.
import QtQuick
import Corvisto
import QtQuick.Controls

Menu {
    id: root

    property bool isFavorite

    signal toggled

    // Kept inside the window, also when opened at a card's right edge.
    margins: 8

    // Plain, like the alert: the style's raised background needs shader effects.
    background: Rectangle {
        implicitWidth: 270
        radius: 8
        color: "white"
        border.color: "#d1d1d6"
    }

    MenuItem {
        objectName: "favoriteMenuItem"
        text: root.isFavorite ? "Remove from favorites" : "Add to favorites"
        icon.source: "image://symbol/" + (root.isFavorite ? "star" : "star.fill")
        onTriggered: root.toggled()
    }
}
