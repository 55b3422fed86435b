pragma ComponentBehavior: Bound
import QtQuick
import Vembrik

// The review-time chooser: one day, one week or thirty days; at most one
// choice, a tap on the chosen one clears it.
PopUpPanel {
    id: dialog
    objectName: "alarmSettingDialog"

    required property AlarmSettingDialogBackend popUp

    // Simple mode leaves room for the message, the choices and an 85-unit
    // confirm button in gaps like the full chooser's. Both modes come to rest
    // where the attendance card does: centred as if 620 high.
    implicitHeight: dialog.popUp.isSimple ? 410 : 610
    slideMargin: 620 - dialog.implicitHeight
    title: dialog.popUp.title

    Image {
        id: cat
        anchors.horizontalCenter: parent.horizontalCenter
        y: 95
        visible: !dialog.popUp.isSimple
        source: Theme.asset("PuCatAlarm")
    }

    // Simple mode is short: no cat, and the message, the choices and the
    // confirm button share the room below the title band in equal gaps.
    readonly property real simpleGap: (confirm.y - 95 - message.height - choices.height) / 3

    Text {
        id: message
        objectName: "alarmMessage"
        y: dialog.popUp.isSimple ? 95 + dialog.simpleGap : cat.y + cat.height + 6
        width: 520
        text: dialog.popUp.message
        Accessible.role: Accessible.StaticText
        Accessible.name: message.text
        font.family: Theme.boldFontFamily
        font.pixelSize: Theme.bodyFontSize
        color: Theme.darkTextColor
        horizontalAlignment: Text.AlignHCenter
    }

    Row {
        id: choices
        anchors.horizontalCenter: parent.horizontalCenter
        y: dialog.popUp.isSimple ? message.y + message.height + dialog.simpleGap : message.y + message.height + 18
        spacing: 10

        Repeater {
            model: dialog.popUp.choices

            ChoiceButton {
                id: choice

                required property int index
                required property string picture
                required property string accessibleName
                required property bool selected

                objectName: "choice" + choice.index
                name: choice.accessibleName
                checked: choice.selected
                source: Theme.asset(choice.picture)
                onTapped: dialog.popUp.tapChoice(choice.index)
            }
        }
    }

    Image {
        objectName: "alarmClose"
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 15
        source: Theme.asset("btnClose")

        TapArea {
            name: "닫기"
            onActivated: dialog.popUp.pressClose()
        }
    }

    PopUpButton {
        id: confirm
        objectName: "alarmConfirm"
        anchors.horizontalCenter: parent.horizontalCenter
        y: dialog.height - confirm.height - 18
        width: 480
        grid: Qt.rect(20, 20, 20, 20)
        fontSize: 28
        labelRaise: 0
        skin: Theme.asset("PuBtnYes")
        text: "확     인"
        onClicked: dialog.popUp.pressConfirm()
    }
}
