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

            ListRow {
                id: row
                styleName: "customItemRendererType0"
                text: entry.label
                iconSource: Theme.asset(entry.iconName)
                Accessible.name: entry.label
                Accessible.role: Accessible.Button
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
                        Accessible.name: entry.label
                        Accessible.role: Accessible.CheckBox
                        Accessible.checkable: true
                        Accessible.checked: entry.switchOn
                        onClicked: settings.setSwitch(entry.index, !entry.switchOn)

                        Text {
                            objectName: "switchText"
                            anchors.verticalCenter: parent.verticalCenter
                            anchors.verticalCenterOffset: -1
                            // Beside the thumb: left of it when on, right when off.
                            x: entry.switchOn ? 16 : toggle.width - width - 12
                            text: entry.switchText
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
        font.family: Theme.mainFontFamily
        font.pixelSize: Theme.smallFontSize
        color: Theme.greyTextColor
    }
}
