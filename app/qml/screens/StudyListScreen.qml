pragma ComponentBehavior: Bound
import QtQuick
import Vembrik

// A set's words or My List: the rows as they load, and the bar that tells the
// review state and leads into the item pager.
ScreenView {
    id: screen

    backend: list
    // Rows fill the page and the bar holds buttons: a toast lies over the
    // header's title, between its buttons.
    toastY: header.height / 2

    StudyListScreenBackend {
        id: list
    }

    // A picture in the bottom bar with a touch area of at least 85 units.
    component BarButton: Item {
        id: button

        property string picture
        property string pressedPicture
        property string name
        signal tapped

        width: Math.max(face.width, 85)
        height: 90
        Accessible.role: Accessible.Button
        Accessible.name: button.name
        Accessible.onPressAction: button.tapped()
        activeFocusOnTab: true
        // Space, Enter or Return on the focused control does what a tap does.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true;
                Accessible.pressAction();
            }
        }

        Image {
            id: face
            anchors.centerIn: parent
            source: tap.pressed && button.pressedPicture !== "" ? Theme.asset(button.pressedPicture) : Theme.asset(button.picture)
            scale: tap.pressed ? 0.97 : 1
        }

        MouseArea {
            id: tap
            anchors.fill: parent
            onClicked: button.tapped()
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.stageColor
    }

    ListView {
        id: rows
        objectName: "studyRows"
        anchors.top: header.bottom
        anchors.bottom: bar.top
        width: 640
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: list.rows
        Accessible.role: Accessible.List
        Accessible.name: list.title
        // Every row is made, so a screen reader meets them all, not only the
        // ones in view.
        cacheBuffer: Math.max(1, rows.count) * 154

        delegate: StudyListRenderer {
            choosing: list.mode === "modeMultiSel"
            onTapped: function (position) {
                list.pressRow(position);
            }
        }
    }

    // A failed text stopped the list below its last row: say so and offer the rest.
    Item {
        objectName: "listStoppedNotice"
        y: rows.y + rows.contentHeight - rows.contentY
        width: 640
        height: 220
        visible: list.stopped

        Text {
            objectName: "listStopped"
            y: 30
            width: 640
            horizontalAlignment: Text.AlignHCenter
            text: list.stoppedText
            font.family: Theme.mainFontFamily
            font.pixelSize: 28
            color: Theme.darkTextColor
        }

        StyledButton {
            objectName: "btnRetryList"
            y: 100
            anchors.horizontalCenter: parent.horizontalCenter
            width: 220
            height: 85
            styleName: "dialog-button"
            text: list.retryLabel
            Accessible.role: Accessible.Button
            Accessible.name: "남은 단어 다시 불러오기"
            onClicked: list.pressRetry()
        }
    }

    ScreenHeader {
        id: header
        z: 2
        title: list.title

        leftItems: StyledButton {
            objectName: "btnBack"
            width: Math.max(implicitWidth, 88)
            height: 85
            styleName: "icon-button"
            text: list.backLabel
            Accessible.role: Accessible.Button
            Accessible.name: list.backName
            onClicked: list.backKey()
        }

        rightItems: HeaderButton {
            objectName: "btnSetting"
            source: Theme.asset("btnSetting")
            name: "설정"
            onTapped: list.pressSettings()
        }
    }

    Image {
        id: bar
        objectName: "studyBar"
        anchors.bottom: parent.bottom
        width: 640
        source: Theme.asset("BgPlayDock_0")

        Text {
            objectName: "reviewText"
            x: 14
            width: 140
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 5
            visible: list.reviewText !== ""
            text: list.reviewText
            Accessible.role: Accessible.StaticText
            Accessible.name: list.reviewText
            wrapMode: Text.WordWrap
            font.family: Theme.boldFontFamily
            font.pixelSize: 20
            font.bold: true
            color: Theme.darkTextColor
        }

        BarButton {
            objectName: "btnCancelReview"
            x: 152
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 5
            visible: list.cancelVisible
            picture: "StBtnClose_n"
            name: "복습 예약 취소"
            onTapped: list.pressCancel()
        }

        BarButton {
            objectName: "btnReserve"
            x: 20
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 5
            visible: list.reserveVisible
            picture: "StBtnPlayRes_n"
            pressedPicture: "StBtnPlayRes_s"
            name: "복습 예약"
            onTapped: list.pressReserve()
        }

        BarButton {
            objectName: "btnPlayAll"
            x: 240
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 5
            visible: list.playAllVisible
            // Nothing to play until every row is in.
            enabled: list.ready
            opacity: list.ready ? 1 : 0.4
            picture: list.playAllPicture
            name: "전체 학습"
            onTapped: list.pressPlayAll()
        }

        BarButton {
            objectName: "btnPlaySelected"
            x: 455
            anchors.verticalCenter: parent.verticalCenter
            anchors.verticalCenterOffset: 5
            enabled: list.ready
            opacity: list.ready ? 1 : 0.4
            picture: "StBtnPlaySel_n"
            name: "선택"
            onTapped: list.pressPlaySelected()
        }
    }
}
