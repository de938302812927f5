// Chooses one picture file of the kinds the editor reads.
import QtQuick
import QtQuick.Dialogs
import Corvisto

FileDialog {
    title: "Choose a Picture"
    fileMode: FileDialog.OpenFile
    currentFolder: FileChoice.picturesFolder()
    nameFilters: ["Pictures (*.png *.jpg *.jpeg *.heic *.heif *.webp)"]
}
