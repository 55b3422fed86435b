import QtQuick
import Vembrik

// The splash on the display layer: background stretched to the design
// height, the app logo above and the maker's logo near the bottom, at 80%.
Item {
    id: splash
    objectName: "displaySplash"

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        height: splash.height
        fillMode: Image.PreserveAspectCrop
        source: Theme.embed("BACKGROUND")
    }

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        y: splash.height * 0.36 - height / 2
        scale: 0.8
        source: Theme.embed("LOGO_CENTER")
    }

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        y: splash.height * 0.9 - height / 2
        scale: 0.8
        source: Theme.embed("LOGO_PLENDIX")
    }

    // The splash takes the touches meant for what lies beneath it.
    MouseArea {
        anchors.fill: parent
    }
}
