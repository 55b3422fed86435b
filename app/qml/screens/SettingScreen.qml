pragma ComponentBehavior: Bound

import QtQuick
import Vembrik

// The settings menu: seven rows, each a switch or an action, and the version.
ScreenView {
    id: screen

    backend: settings
    // Below the last row, above the version: no row lies there.
    toastY: (list.y + Math.min(list.height, list.contentHeight) + version.y) / 2

    SettingScreenBackend {
        id: settings
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.stageColor
    }

    ScreenHeader {
        id: header
        z: 2

        rightItems: HeaderButton {
            objectName: "settingClose"
            height: 110
            source: Theme.asset("btnClose")
            name: "닫기"
            onTapped: settings.pressClose()
        }
    }

    ListView {
        id: list
        objectName: "settingList"
        anchors.top: header.bottom
        anchors.bottom: version.top
        width: 640
        clip: true
        boundsBehavior: Flickable.StopAtBounds
        model: settings.rows
        Accessible.role: Accessible.List
        Accessible.name: "설정 목록"
        // Every row is made, so a screen reader meets them all.
        cacheBuffer: 2000

        delegate: Item {
            id: entry

            required property int index
            required property string label
            required property string iconName
            required property string arrowName
            required property bool hasSwitch
            required property bool switchOn
            required property string switchText

            objectName: "settingRow" + entry.index
            width: row.width
            height: row.height

            // The row is one element to a screen reader and the keyboard; a
            // switch row is its switch. It is this item, not the row: Qt 6.4's
            // controls report the Button role whatever is declared.
            function act() {
                if (entry.hasSwitch)
                    settings.setSwitch(entry.index, !entry.switchOn);
                else
                    settings.pressRow(entry.index);
            }
            Accessible.name: entry.label
            Accessible.role: entry.hasSwitch ? Accessible.CheckBox : Accessible.Button
            Accessible.checkable: entry.hasSwitch
            Accessible.checked: entry.hasSwitch && entry.switchOn
            Accessible.onPressAction: entry.act()
            Accessible.onToggleAction: entry.act()
            activeFocusOnTab: true
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
            Keys.onPressed: function (event) {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true;
                    entry.act();
                }
            }

            ListRow {
                id: row
                styleName: "customItemRendererType0"
                text: entry.label
                iconSource: Theme.asset(entry.iconName)
                // The item around speaks and takes the focus for it.
                Accessible.ignored: true
                focusPolicy: Qt.NoFocus
                // A switch row does nothing outside its switch.
                onClicked: settings.pressRow(entry.index)

                // A Row takes the size of what it shows: the arrow or the switch.
                accessory: Row {
                    Image {
                        objectName: "settingArrow"
                        visible: !entry.hasSwitch
                        source: Theme.asset(entry.arrowName)
                    }
                    StyledToggle {
                        id: toggle
                        objectName: "settingSwitch"
                        visible: entry.hasSwitch
                        height: 88
                        thumbStyleName: "customChildNamThumb"
                        trackStyleName: "customChildNameOnTrack"
                        // The stored flag decides; a tap asks the backend.
                        checkable: false
                        checked: entry.switchOn
                        // The row speaks and takes the focus for it.
                        Accessible.ignored: true
                        focusPolicy: Qt.NoFocus
                        onClicked: settings.setSwitch(entry.index, !entry.switchOn)

                        Text {
                            objectName: "switchText"
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: -1
                            // Beside the thumb: left of it when on, right when off.
                            x: entry.switchOn ? 16 : toggle.width - width - 12
                            text: entry.switchText
                            Accessible.ignored: true
                            font.family: Theme.mainFontFamily
                            font.pixelSize: Theme.smallFontSize
                            color: "white"
                        }
                    }
                }
            }
        }
    }

    Text {
        id: version
        objectName: "versionLabel"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 24
        text: settings.versionText
        Accessible.role: Accessible.StaticText
        Accessible.name: version.text
        font.family: Theme.mainFontFamily
        font.pixelSize: Theme.smallFontSize
        color: Theme.greyTextColor
    }
}
