// A dialog that saves to a file: its button says "Save", the answer is always a file: URL with
// the suffix given, and a file that exists is replaced only when the user agrees.
import QtQuick
import QtQuick.Dialogs
import Corvisto

Item {
    id: root

    property alias title: dialog.title
    property alias nameFilters: dialog.nameFilters
    /// The folder offered until the user saved once; then the folder saved to.
    property url currentFolder
    /// The file offered first; its name is kept when the folder changes.
    property url suggestedFile
    /// Added to a name typed without one, without the dot.
    property string suffix
    /// The file the user settled on.
    property url target

    /// The user chose `file` (a local file: URL) and agreed to replace it if it existed.
    signal chosen(url file)

    function open() {
        // Always a file: URL with a name: Qt 6.4's dialog keeps its Save button disabled until
        // a file is chosen, and takes a bare path handed back to it as relative to the working
        // folder.
        const folder = String(root.target) !== "" ? String(root.target).replace(/\/[^\/]*$/, "")
                                                  : String(root.currentFolder)
        dialog.currentFolder = folder
        dialog.selectedFile = folder + "/" + String(root.suggestedFile).replace(/.*\//, "")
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
