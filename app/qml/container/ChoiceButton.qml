import QtQuick
import Vembrik

// A picture that reports taps; checked says whether it is the chosen one.
Image {
    id: choice

    property string name
    property bool checked: false
    signal tapped

    TapArea {
        name: choice.name
        Accessible.role: Accessible.CheckBox
        Accessible.checkable: true
        Accessible.checked: choice.checked
        // A screen reader's toggle is a tap: it picks the day or clears it.
        Accessible.onToggleAction: {
            if (enabled)
                choice.tapped();
        }
        onActivated: choice.tapped()
    }
}
