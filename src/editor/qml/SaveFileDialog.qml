// A dialog that saves to a file: its button says "Save", the answer is always a file: URL with
// the suffix given, and a file that exists is replaced only when the user agrees.
import QtQuick
import QtQuick.Dialogs
import Corvisto

Item {
    id: root

    property alias title: dialog.title
    property alias nameFilters: dialog.nameFilters
    property alias selectedFile: dialog.selectedFile
    property alias currentFolder: dialog.currentFolder
    /// Added to a name typed without one, without the dot.
    property string suffix
    /// The file the user settled on.
    property url target

    /// The user chose `file` (a local file: URL) and agreed to replace it if it existed.
    signal chosen(url file)

    function open() {
        dialog.open()
    }

    visible: false

    FileDialog {
        id: dialog
        objectName: root.objectName + "Dialog"
        fileMode: FileDialog.SaveFile
        acceptLabel: "Save"
        defaultSuffix: root.suffix
        onAccepted: {
            root.target = FileChoice.saveTarget(selectedFile, root.suffix)
            if (FileChoice.exists(root.target))
                replaceAlert.open()
            else
                root.chosen(root.target)
        }
    }

    EditorAlert {
        id: replaceAlert
        objectName: root.objectName + "Replace"
        title: "Replace File?"
        message: "A file named \u201C" + decodeURIComponent(String(root.target).replace(/.*\//, ""))
                 + "\u201D already exists. Replacing it overwrites its contents."
        actionText: "Replace"
        destructive: true
        onActionChosen: root.chosen(root.target)
    }
}
