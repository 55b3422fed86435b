import QtQuick
import Vembrik

// The attendance card: the seven days before today along the path drawn on
// the card, and one confirm button.
PopUpPanel {
    id: dialog
    objectName: "attendanceDialog"

    required property AttendanceDialogBackend popUp

    height: 605
    title: "최근 일주일 출결표"

    Image {
        id: card
        anchors.horizontalCenter: parent.horizontalCenter
        y: 115
        source: Theme.asset("puAttendanceBg")

        Repeater {
            model: dialog.popUp.stamps

            Image {
                required property var modelData
                required property int index
                objectName: "stamp" + index
                x: modelData.x
                y: modelData.y
                visible: modelData.picture !== ""
                source: modelData.picture === "puAttendance1" ? Theme.asset("puAttendance1") : modelData.picture === "puAttendance2" ? Theme.asset("puAttendance2") : ""
            }
        }
    }

    PopUpButton {
        objectName: "attendanceConfirm"
        anchors.horizontalCenter: parent.horizontalCenter
        y: card.y + card.height + 25
        width: 480
        grid: Qt.rect(20, 20, 20, 20)
        fontSize: 30
        labelRaise: 0
        skin: Theme.asset("PuBtnYes")
        text: "확     인"
        onClicked: dialog.popUp.pressConfirm()
    }
}
