import QtQuick
import QtQuick.Window

// Portrait desktop window; the content works in the 640-unit design space.
Window {
    id: window
    width: 405
    height: 720
    visible: true
    title: "Vembrik English"
    color: "#FFF8EE"

    Item {
        id: stage
        width: 640
        height: 640 * window.height / window.width
        scale: window.width / 640
        transformOrigin: Item.TopLeft

        Text {
            anchors.centerIn: parent
            text: "Vembrik English"
            font.pixelSize: 48
            color: "#3A3A3A"
        }
    }
}
