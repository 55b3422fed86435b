import QtQuick

// The background and the cat's backdrop with its ten frames swapping at 16 fps,
// fitted as the app's stage does and drawn as the room draws them (loaded at
// the pixels they cover, copied 1:1): the room's moving part and nothing else.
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
            sourceSize: Qt.size(405, 720)
            smooth: false
        }

        Item {
            x: 110
            y: 190
            width: 420
            height: 380

            Image {
                anchors.fill: parent
                sourceSize: Qt.size(266, 240)
                smooth: false
                source: window.pictures + "atlascat/cat1Bg.png"
            }

            Repeater {
                model: 10
                delegate: Image {
                    required property int index
                    visible: false
                    sourceSize: Qt.size(266, 240)
                    source: window.pictures + "atlascat/ani1cat00" + index + ".png"
                }
            }

            Image {
                anchors.fill: parent
                sourceSize: Qt.size(266, 240)
                smooth: false
                source: window.pictures + "atlascat/ani1cat00" + (window.tick % 10) + ".png"
            }
        }
    }
}
