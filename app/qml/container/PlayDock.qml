import QtQuick
import Vembrik

// The play dock's view: play button (turning while a sound is fetched or
// loaded), position slider, the mode switch and the repeat button.
Item {
    id: dockView
    objectName: "playDockView"

    property PlayDockBackend dock

    width: 640
    height: lower.sourceSize.height > 0 ? lower.sourceSize.height : 150

    Image {
        id: lower
        anchors.bottom: parent.bottom
        width: 640
        source: Theme.asset("BgPlayDock_0")
        opacity: dockView.dock && dockView.dock.isEnabled ? 1 : 0.5
    }

    Image {
        id: upper
        anchors.top: parent.top
        width: 640
        source: Theme.asset("BgPlayDock_1")
        opacity: lower.opacity
    }

    Item {
        id: playButton
        objectName: "btnPlay"
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        width: 110
        height: 110
        enabled: dockView.dock !== null && !dockView.dock.islocked
        Accessible.name: dockView.dock && dockView.dock.isPlay ? "일시정지" : "재생"
        Accessible.role: Accessible.Button
        Accessible.onPressAction: {
            if (playButton.enabled)
                dockView.dock.pressPlay();
        }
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
            id: playPicture
            objectName: "playPicture"
            anchors.centerIn: parent
            source: dockView.dock ? Theme.asset(dockView.dock.playPicture) : ""
            scale: playTap.pressed ? 0.95 : 1

            RotationAnimator on rotation {
                id: spin
                from: 0
                to: 360
                duration: 2000
                loops: Animation.Infinite
                running: dockView.dock !== null && dockView.dock.spinning
                onRunningChanged: {
                    if (!spin.running)
                        playPicture.rotation = 0;
                }
            }
        }

        MouseArea {
            id: playTap
            anchors.fill: parent
            onClicked: dockView.dock.pressPlay()
        }
    }

    StyledSlider {
        id: slider
        objectName: "positionSlider"
        anchors.left: playButton.right
        anchors.verticalCenter: parent.verticalCenter
        width: 250
        from: 1
        to: 100
        stepSize: 1
        snapMode: StyledSlider.SnapAlways
        enabled: playButton.enabled
        value: dockView.dock ? dockView.dock.sliderValue : 1
        Accessible.name: "재생 위치"
        Accessible.role: Accessible.Slider
        // True from the first arrow key until the keys rest: one drag.
        property bool keyStepping: false
        // The arrows move the focused slider, not the pager's pages.
        Keys.onShortcutOverride: function (event) {
            event.accepted = [Qt.Key_Left, Qt.Key_Right, Qt.Key_Up, Qt.Key_Down].includes(event.key);
        }
        // A run of arrow keys is one drag, let go when the keys rest: each
        // step let go on its own would start a fetch of its own, and their
        // answers would toggle the sound on and off.
        Keys.onPressed: function (event) {
            const up = event.key === Qt.Key_Right || event.key === Qt.Key_Up;
            const down = event.key === Qt.Key_Left || event.key === Qt.Key_Down;
            if (!(up || down) || !dockView.dock || !slider.enabled)
                return;
            event.accepted = true;
            if (!slider.keyStepping) {
                slider.keyStepping = true;
                dockView.dock.sliderPressed();
            }
            if (up)
                slider.increase();
            else
                slider.decrease();
            keyLetGo.restart();
        }
        Timer {
            id: keyLetGo
            interval: 400
            onTriggered: {
                slider.keyStepping = false;
                if (!dockView.dock)
                    return;
                dockView.dock.sliderReleased(Math.round(slider.value));
                slider.value = Qt.binding(function () {
                    return dockView.dock ? dockView.dock.sliderValue : 1;
                });
            }
        }
        // A value set by a screen reader seeks as a drag does once let go;
        // the dock's own updates come back equal.
        onValueChanged: {
            if (slider.pressed || slider.keyStepping || !dockView.dock || !slider.enabled)
                return;
            const value = Math.round(slider.value);
            if (value === Math.max(slider.from, Math.min(slider.to, dockView.dock.sliderValue)))
                return;
            dockView.dock.sliderPressed();
            dockView.dock.sliderReleased(value);
        }
        onPressedChanged: {
            if (slider.pressed) {
                dockView.dock.sliderPressed();
            } else {
                dockView.dock.sliderReleased(Math.round(slider.value));
                slider.value = Qt.binding(function () {
                    return dockView.dock ? dockView.dock.sliderValue : 1;
                });
            }
        }
    }

    Item {
        id: modeSwitch
        objectName: "modeSwitch"
        anchors.left: slider.right
        anchors.leftMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 130
        height: 90
        Accessible.name: dockView.dock && dockView.dock.isSentenceMode ? "예문 듣기, 벰브릭으로 바꾸기" : "벰브릭 듣기, 예문으로 바꾸기"
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: toggle.checked
        Accessible.onPressAction: {
            if (dockView.dock)
                dockView.dock.switchMode(!toggle.checked);
        }
        Accessible.onToggleAction: modeSwitch.Accessible.pressAction()
        activeFocusOnTab: true
        // Space, Enter or Return on the focused control does what a tap does.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true;
                Accessible.pressAction();
            }
        }

        StyledToggle {
            id: toggle
            // The switch around it speaks and takes the focus for it.
            Accessible.ignored: true
            focusPolicy: Qt.NoFocus
            anchors.centerIn: parent
            thumbStyleName: "customChildNamThumb"
            trackStyleName: "customChildNameOnTrack"
            checked: dockView.dock !== null && dockView.dock.isSentenceMode
            onToggled: dockView.dock.switchMode(toggle.checked)
        }

        // On the side the thumb has left free; the switch's name says it.
        Text {
            Accessible.ignored: true
            anchors.centerIn: toggle
            anchors.horizontalCenterOffset: toggle.checked ? -16 : 16
            text: toggle.checked ? (dockView.dock ? dockView.dock.sentenceLabel : "") : (dockView.dock ? dockView.dock.nagLabel : "")
            font.family: Theme.mainFontFamily
            font.pixelSize: 16
            // On the dark track, as the settings switches' ON/OFF.
            color: Theme.lightTextColor
        }
    }

    Item {
        id: repeatButton
        objectName: "btnRepeat"
        anchors.right: parent.right
        anchors.rightMargin: 6
        anchors.verticalCenter: parent.verticalCenter
        width: 100
        height: 100
        Accessible.name: dockView.dock ? dockView.dock.repeatName : "반복"
        Accessible.role: Accessible.Button
        Accessible.onPressAction: {
            if (repeatButton.enabled && dockView.dock)
                dockView.dock.pressRepeat();
        }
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
            objectName: "repeatPicture"
            anchors.centerIn: parent
            source: dockView.dock ? Theme.asset(dockView.dock.repeatPicture) : ""
            scale: repeatTap.pressed ? 0.95 : 1
        }

        MouseArea {
            id: repeatTap
            anchors.fill: parent
            onClicked: dockView.dock.pressRepeat()
        }
    }
}
