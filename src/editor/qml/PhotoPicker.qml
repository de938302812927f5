// Chooses one picture file of the kinds the editor reads.
import QtQuick
import QtQuick.Dialogs

FileDialog {
    title: "Choose a Picture"
    fileMode: FileDialog.OpenFile
    nameFilters: ["Pictures (*.png *.jpg *.jpeg *.heic *.heif *.webp)"]
}
