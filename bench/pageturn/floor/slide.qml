import QtQuick

// The least a page turn can draw: the pager's stage fitted into the window,
// its background, and a row of pages, each one picture of a card, sliding one
// page a turn as the pager's list does.
Window {
    id: window

    property url pictures

    width: 405
    height: 720
    visible: true
    color: "#000000"

    // Xvfb swaps at once: Qt finds the screen's refresh broken when the
    // first frames of an animation come faster than one every half refresh,
    // and then drives animations by the system timer. The app comes to it
    // over its light splash frames; here a small square spins first.
    property bool warm: false

    Rectangle {
        width: 4
        height: 4
        visible: !window.warm
        color: "#ffffff"

        NumberAnimation on rotation {
            from: 0
            to: 360
            duration: 1000
            running: !window.warm
        }
    }

    Timer {
        interval: 1000
        running: true
        onTriggered: window.warm = true
    }

    Item {
        id: stage

        visible: window.warm

        readonly property real fit: Math.min(window.width / width, window.height / height)

        width: 640
        height: 1138
        x: (window.width - width * fit) / 2
        y: (window.height - height * fit) / 2
        scale: fit
        transformOrigin: Item.TopLeft
        clip: true

        Image {
            anchors.fill: parent
            source: window.pictures + "image/studyBg.png"
            fillMode: Image.PreserveAspectCrop
        }

        ListView {
            id: cards
            objectName: "cards"
            y: 85
            width: 640
            height: stage.height - 85
            orientation: ListView.Horizontal
            snapMode: ListView.SnapOneItem
            highlightRangeMode: ListView.StrictlyEnforceRange
            highlightMoveDuration: 300
            boundsBehavior: Flickable.StopAtBounds
            flickDeceleration: 6000
            cacheBuffer: 640 * 2
            model: 10

            delegate: Image {
                required property int index
                width: 640
                height: ListView.view.height
                source: "image://card/" + (index % 2)
            }
        }
    }
}
