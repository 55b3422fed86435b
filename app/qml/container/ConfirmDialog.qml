import QtQuick
import Vembrik

// The app's one small modal dialog: title, message and one or two buttons.
PopUpPanel {
    id: dialog
    objectName: "confirmDialog"

    required property ConfirmDialogBackend popUp

    height: dialog.popUp.panelHeight
    title: dialog.popUp.title

    Text {
        objectName: "confirmMessage"
        y: 95
        width: 520
        height: 150
        text: dialog.popUp.content
        font.family: Theme.boldFontFamily
        font.pixelSize: 26
        color: "#4A4A4A"
        lineHeightMode: Text.FixedHeight
        lineHeight: 26 + 10
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    PopUpButton {
        objectName: "confirmNo"
        visible: dialog.popUp.hasNo
        x: 20
        y: dialog.popUp.buttonY
        width: 222
        skin: Theme.asset("PuBtnNo")
        text: dialog.popUp.labelNo
        onClicked: dialog.popUp.pressNo()
    }

    PopUpButton {
        objectName: "confirmYes"
        x: dialog.popUp.yesX
        y: dialog.popUp.buttonY
        width: dialog.popUp.yesWidth
        skin: Theme.asset("PuBtnYes")
        text: dialog.popUp.labelYes
        onClicked: dialog.popUp.pressYes()
    }
}
