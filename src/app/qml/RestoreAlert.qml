// Offers the work an earlier run left unsaved (it crashed or was killed); opens when made.
import QtQuick
import Corvisto

EditorAlert {
    id: root

    required property AppModel app

    /// The user chose to restore; `editor` holds the work, null when it could not be opened.
    signal restored(var editor)

    objectName: "restoreAlert"
    title: "Restore Unsaved Work?"
    message: "Corvisto closed before your changes to \u201C" + root.app.recoverableTitle
             + "\u201D were saved."
    actionText: "Restore"
    cancelText: "Discard"
    Component.onCompleted: open()
    onActionChosen: root.restored(root.app.openRecovered())
    onRejected: root.app.discardRecovered()
}
