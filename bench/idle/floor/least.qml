import QtQuick

// The least a window can change 16 times a second: one small square's colour.
Window {
    id: window

    property url pictures

    width: 405
    height: 720
    visible: true
    color: "#ffffff"

    property int tick: 0

    Timer {
        interval: 1000 / 16
        repeat: true
        running: true
        onTriggered: window.tick = window.tick + 1
    }

    Rectangle {
        width: 4
        height: 4
        color: window.tick % 2 ? "#000000" : "#ffffff"
    }
}
