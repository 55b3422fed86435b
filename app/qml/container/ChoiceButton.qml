import QtQuick

// A picture that reports taps.
Image {
    id: choice

    signal tapped

    MouseArea {
        anchors.fill: parent
        onClicked: choice.tapped()
    }
}
