import QtQuick
import Vembrik

// The touch area of a picture control: at least the smallest touch size each
// way, centred on the picture, and a button to a screen reader whose press
// does what a tap does.
MouseArea {
    id: area

    property string name
    signal activated

    anchors.centerIn: parent
    width: Math.max(parent ? parent.width : 0, Theme.minTouchSize)
    height: Math.max(parent ? parent.height : 0, Theme.minTouchSize)
    onClicked: area.activated()

    Accessible.role: Accessible.Button
    Accessible.name: area.name
    Accessible.focusable: true
    Accessible.onPressAction: {
        if (area.enabled)
            area.activated();
    }
}
