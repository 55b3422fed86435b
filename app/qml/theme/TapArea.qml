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

    activeFocusOnTab: true
    // The keyboard acts as a tap does: Space, Enter or Return on the focused
    // control. Space goes to the control before any screen's shortcut.
    Keys.onShortcutOverride: function (event) {
        event.accepted = event.key === Qt.Key_Space;
    }
    Keys.onPressed: function (event) {
        if (event.key !== Qt.Key_Space && event.key !== Qt.Key_Return && event.key !== Qt.Key_Enter)
            return;
        event.accepted = true;
        if (area.enabled)
            area.activated();
    }
}
