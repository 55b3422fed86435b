import QtQuick
import Vembrik

// One pronunciation chip on white, drawn at twice the design scale so that a
// glyph's edge is measured to half a unit.
Item {
    width: 1400
    height: 200

    Rectangle {
        anchors.fill: parent
        color: "white"
    }

    Item {
        scale: 2
        transformOrigin: Item.TopLeft

        PronChip {
            objectName: "chip"
            x: 20
            y: 20
            chipOpacity: 1
            textOpacity: 1
        }
    }
}
