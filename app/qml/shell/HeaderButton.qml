import QtQuick

// A picture button in a screen header: a touch area of one grid around the
// picture, which shrinks a little while pressed.
Item {
    id: button

    property url source
    signal tapped

    width: 88
    height: 85

    Image {
        anchors.centerIn: parent
        source: button.source
        scale: tap.pressed ? 0.96 : 1
    }

    MouseArea {
        id: tap
        anchors.fill: parent
        onClicked: button.tapped()
    }
}
