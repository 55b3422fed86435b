import QtQuick
import Vembrik

// A picture button in a screen header: a touch area of one grid around the
// picture, which shrinks a little while pressed. name is what it does, for a
// screen reader.
Item {
    id: button

    property url source
    property string name
    signal tapped

    width: 88
    height: 88

    Image {
        anchors.centerIn: parent
        source: button.source
        scale: tap.pressed ? 0.96 : 1
    }

    TapArea {
        id: tap
        name: button.name
        onActivated: button.tapped()
    }
}
