import QtQuick
import Vembrik

// The dark full-screen quad under a modal pop-up; it takes every touch.
Rectangle {
    color: Theme.overlayColor
    opacity: Theme.overlayOpacity

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
    }
}
