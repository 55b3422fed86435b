import QtQuick
import Vembrik

// A heading between the gallery's groups.
Item {
    id: section

    property string title

    width: 640
    height: 44

    Text {
        x: 20
        anchors.bottom: parent.bottom
        text: section.title
        font.family: Theme.boldFontFamily
        font.pixelSize: 20
        color: Theme.accentColor
    }

    Rectangle {
        x: 20
        anchors.bottom: parent.bottom
        width: 600
        height: 2
        color: Theme.accentColor
        opacity: 0.3
    }
}
