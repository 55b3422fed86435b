import QtQuick
import Vembrik

// The tutor introduction: the tutor's picture, links to the tutor's social
// and video pages, and a close button.
PopUpPanel {
    id: panel
    objectName: "tutorInfo"

    required property TutorInfoContainerBackend popUp

    implicitWidth: 510
    implicitHeight: 680
    title: "선생님 소개"

    Image {
        id: introduction
        objectName: "tutorPicture"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 115
        source: Theme.atlas("PuIntroduction")
    }

    Row {
        anchors.horizontalCenter: parent.horizontalCenter
        y: introduction.y + introduction.height + 30
        spacing: 20

        Image {
            objectName: "tutorSocial"
            source: Theme.asset("btnFacebook")
            scale: socialTap.pressed ? 0.98 : 1
            Accessible.name: "선생님 페이스북"
            Accessible.role: Accessible.Link
            Accessible.onPressAction: panel.popUp.pressSocial()
            activeFocusOnTab: true
            // Space, Enter or Return on the focused control does what a tap does.
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
            Keys.onPressed: function (event) {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true;
                    Accessible.pressAction();
                }
            }

            MouseArea {
                id: socialTap
                anchors.fill: parent
                anchors.margins: -8
                onClicked: panel.popUp.pressSocial()
            }
        }

        Image {
            objectName: "tutorVideo"
            source: Theme.asset("btnYoutube")
            scale: videoTap.pressed ? 0.98 : 1
            Accessible.name: "선생님 유튜브"
            Accessible.role: Accessible.Link
            Accessible.onPressAction: panel.popUp.pressVideo()
            activeFocusOnTab: true
            // Space, Enter or Return on the focused control does what a tap does.
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
            Keys.onPressed: function (event) {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true;
                    Accessible.pressAction();
                }
            }

            MouseArea {
                id: videoTap
                anchors.fill: parent
                anchors.margins: -8
                onClicked: panel.popUp.pressVideo()
            }
        }
    }

    Image {
        objectName: "tutorClose"
        anchors.right: parent.right
        anchors.rightMargin: 12
        y: 15
        source: Theme.asset("btnClose")
        Accessible.name: "닫기"
        Accessible.role: Accessible.Button
        Accessible.onPressAction: panel.popUp.pressClose()
        activeFocusOnTab: true
        // Space, Enter or Return on the focused control does what a tap does.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true;
                Accessible.pressAction();
            }
        }

        MouseArea {
            anchors.fill: parent
            anchors.margins: -12
            onClicked: panel.popUp.pressClose()
        }
    }
}
