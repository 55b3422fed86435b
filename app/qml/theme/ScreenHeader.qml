import QtQuick
import Vembrik

// A screen's header: the "bgHeader" background, a bold title, a soft shadow
// below it; panel screens add room for the phone's status bar. Buttons go in
// leftItems and rightItems.
Item {
    id: header

    property string title
    property bool panel: false
    property alias leftItems: leftSlot.data
    property alias rightItems: rightSlot.data
    readonly property real topInset: header.panel ? Theme.statusBarInset : 0

    width: 640
    implicitHeight: background.sourceSize.height > 0 ? background.sourceSize.height + header.topInset : 100

    Image {
        id: background
        anchors.fill: parent
        source: Theme.atlas("bgHeader")
    }

    Rectangle {
        anchors.top: parent.bottom
        width: parent.width
        height: 10
        gradient: Gradient {
            GradientStop {
                position: 0
                color: Theme.headerShadowColor
            }
            GradientStop {
                position: 1
                color: "transparent"
            }
        }
    }

    Item {
        anchors.fill: parent
        anchors.topMargin: header.topInset

        StyledLabel {
            anchors.centerIn: parent
            look: Theme.headerTitleFormat
            text: header.title
            Accessible.role: Accessible.Heading
            // After the role, which would offer it again: a header without a title has no heading.
            Accessible.ignored: header.title.trim() === ""
        }

        Row {
            id: leftSlot
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
        }

        Row {
            id: rightSlot
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
        }
    }
}
