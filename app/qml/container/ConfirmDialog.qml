import QtQuick
import Vembrik

// The app's one small modal dialog: title, message and one or two buttons.
PopUpPanel {
    id: dialog
    objectName: "confirmDialog"

    required property ConfirmDialogBackend popUp

    // The buttons sit a fixed gap above the panel's foot; with two, "No" takes
    // the left half.
    readonly property int buttonY: dialog.height - 95
    readonly property int buttonMargin: 20
    readonly property int halfButtonWidth: 222
    readonly property int buttonGap: 26

    // The caller picks the panel's height.
    implicitHeight: dialog.popUp.panelHeight
    title: dialog.popUp.title
    // A message that asks for an answer: an alert, which a screen reader
    // says as it shows, with its message as the description.
    Accessible.role: Accessible.AlertMessage
    Accessible.description: dialog.popUp.content

    Text {
        objectName: "confirmMessage"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        y: 95
        width: dialog.width
        height: 150
        text: dialog.popUp.content
        font.family: Theme.boldFontFamily
        font.pixelSize: Theme.bodyFontSize
        color: Theme.darkTextColor
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.bodyFontSize + 10
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.Wrap
    }

    PopUpButton {
        objectName: "confirmNo"
        visible: dialog.popUp.hasNo
        x: dialog.buttonMargin
        y: dialog.buttonY
        width: dialog.halfButtonWidth
        skin: Theme.asset("PuBtnNo")
        text: dialog.popUp.labelNo
        onClicked: dialog.popUp.pressNo()
    }

    PopUpButton {
        objectName: "confirmYes"
        x: dialog.popUp.hasNo ? dialog.buttonMargin + dialog.halfButtonWidth + dialog.buttonGap : dialog.buttonMargin
        y: dialog.buttonY
        width: dialog.popUp.hasNo ? dialog.halfButtonWidth : dialog.width - 2 * dialog.buttonMargin
        skin: Theme.asset("PuBtnYes")
        text: dialog.popUp.labelYes
        onClicked: dialog.popUp.pressYes()
    }
}
