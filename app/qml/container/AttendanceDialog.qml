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

            Item {
                id: slot
                required property string picture
                required property int day
                required property string weekday
                required property string spokenName
                // Where each day's stamp sits, along the path drawn on the card.
                readonly property var places: [Qt.point(50, 4), Qt.point(158, 10), Qt.point(236, 66), Qt.point(162, 129), Qt.point(52, 173), Qt.point(53, 272), Qt.point(183, 305)]
                x: slot.places[slot.day].x
                y: slot.places[slot.day].y
                width: 80
                height: 80

                Image {
                    objectName: "stamp" + slot.day
                    visible: slot.picture !== ""
                    source: slot.picture !== "" ? Theme.asset(slot.picture) : ""
                }

                // The day's weekday on a badge at the stamp's top left corner,
                // also where no stamp was earned.
                Rectangle {
                    x: -8
                    y: -6
                    width: 34
                    height: 34
                    radius: 17
                    color: Theme.deepAccentColor
                    border.color: "white"
                    border.width: 2

                    Text {
                        objectName: "weekday" + slot.day
                        anchors.centerIn: parent
                        text: slot.weekday
                        // The day's one element for a screen reader: its
                        // weekday and whether it was attended.
                        Accessible.role: Accessible.StaticText
                        Accessible.name: slot.spokenName
                        font.family: Theme.boldFontFamily
                        font.pixelSize: 19
                        color: "white"
                    }
                }
            }
        }
    }

    PopUpButton {
        objectName: "attendanceConfirm"
        anchors.horizontalCenter: parent.horizontalCenter
        // At the panel's foot, as in every dialog: 25 below the card would
        // hang the 85-high button out of the 605-high panel.
        y: dialog.height - 95
        width: 480
        grid: Qt.rect(20, 20, 20, 20)
        fontSize: 30
        labelRaise: 0
        skin: Theme.asset("PuBtnYes")
        text: "확     인"
        onClicked: dialog.popUp.pressConfirm()
    }
}
