import QtQuick
import Vembrik

// The alert the app draws where the platform has no native one: modal, above
// the spinner, answered by its buttons only.
Item {
    id: alertView
    objectName: "alertView"
    visible: AlertPresenter.showing

    ModalOverlay {
        anchors.fill: parent
    }

    NineSlice {
        id: panel
        anchors.centerIn: parent
        width: Math.min(552, alertView.width - 60)
        height: Math.min(552, column.implicitHeight + 72)
        // Asked for only once the sheet has loaded.
        source: AlertPresenter.showing ? Theme.atlas("button-up-skin") : ""
        grid: Theme.buttonGrid

        Column {
            id: column
            anchors.centerIn: parent
            width: panel.width - 60
            spacing: 24

            Text {
                objectName: "alertTitle"
                Accessible.role: Accessible.Heading
                Accessible.name: text
                width: parent.width
                text: AlertPresenter.title
                font.family: Theme.boldFontFamily
                font.pixelSize: Theme.alertTitleFontSize
                color: "white"
                horizontalAlignment: Text.AlignHCenter
            }

            Text {
                objectName: "alertMessage"
                Accessible.role: Accessible.StaticText
                Accessible.name: text
                width: parent.width
                text: AlertPresenter.message
                font.family: Theme.mainFontFamily
                font.pixelSize: Theme.bodyFontSize
                color: "white"
                wrapMode: Text.Wrap
                horizontalAlignment: Text.AlignHCenter
            }

            Row {
                anchors.horizontalCenter: parent.horizontalCenter
                spacing: 20

                Repeater {
                    model: AlertPresenter.buttons

                    StyledButton {
                        required property string modelData
                        required property int index
                        objectName: "alertButton" + index
                        styleName: "dialog-button"
                        text: modelData
                        onClicked: AlertPresenter.answer(index)
                    }
                }
            }
        }
    }
}
