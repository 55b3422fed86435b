import QtQuick
import Vembrik

// The attendance card: the seven days before today along the path drawn on
// the card, and one confirm button.
PopUpPanel {
    id: dialog
    objectName: "attendanceDialog"

    required property AttendanceDialogBackend popUp

    implicitHeight: 605
    // At rest where the review-time chooser is: centred as if 620 high.
    slideMargin: 620 - dialog.implicitHeight
    title: "최근 일주일 출결표"

    Image {
        id: card
        anchors.horizontalCenter: parent.horizontalCenter
        y: 115
        source: Theme.asset("puAttendanceBg")

        Repeater {
            model: dialog.popUp.stamps

            Image {
                required property string picture
                required property int day
                // Where each day's stamp sits, along the path drawn on the card.
                readonly property var places: [Qt.point(50, 4), Qt.point(158, 10), Qt.point(236, 66), Qt.point(162, 129), Qt.point(52, 173), Qt.point(53, 272), Qt.point(183, 305)]
                objectName: "stamp" + day
                x: places[day].x
                y: places[day].y
                visible: picture !== ""
                source: picture !== "" ? Theme.asset(picture) : ""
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
