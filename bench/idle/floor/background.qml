import QtQuick

// The room's background picture fitted into the window as the app's stage
// does, and the least change 16 times a second over it.
Window {
    id: window

    property url pictures

    width: 405
    height: 720
    visible: true
    color: "#000000"

    property int tick: 0

    Timer {
        interval: 1000 / 16
        repeat: true
        running: true
        onTriggered: window.tick = window.tick + 1
    }

    Item {
        readonly property real fit: Math.min(window.width / width, window.height / height)

        width: 640
        height: 1138
        scale: fit
        transformOrigin: Item.TopLeft

        Image {
            anchors.fill: parent
            source: window.pictures + "image/studyBg.png"
            fillMode: Image.PreserveAspectCrop
        }
    }

    Rectangle {
        width: 4
        height: 4
        color: window.tick % 2 ? "#000000" : "#ffffff"
    }
}
