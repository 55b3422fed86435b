import QtQuick
import QtQuick.Templates as T
import Vembrik

// A toggle switch: one track and a thumb that slides to the right when on.
// Thumb and track take the toggle style names ("customChildNamThumb",
// "customChildNameOnTrack"); without them the default toggle look.
T.AbstractButton {
    id: control

    property string thumbStyleName
    property string trackStyleName
    property buttonSkin thumbSkin: Theme.toggleThumbStyle(control.thumbStyleName)
    property buttonSkin trackSkin: Theme.toggleTrackStyle(control.trackStyleName)

    checkable: true
    Accessible.name: Theme.spokenText(control.text)
    // A screen reader's press does what a tap does.
    Accessible.onPressAction: {
        if (!control.enabled)
            return;
        if (control.checkable)
            control.toggle();
        control.clicked();
    }
    implicitWidth: track.implicitWidth
    implicitHeight: Math.max(track.implicitHeight, thumb.implicitHeight)

    containmentMask: touchArea

    // The touch area is at least the smallest touch size, centred on the switch.
    Item {
        id: touchArea
        width: Math.max(control.width, Theme.minTouchSize)
        height: Math.max(control.height, Theme.minTouchSize)
        x: (control.width - touchArea.width) / 2
        y: (control.height - touchArea.height) / 2
    }

    background: track
    contentItem: thumbLayer

    Image {
        id: track
        anchors.verticalCenter: parent.verticalCenter
        width: control.width
        source: control.trackSkin.upSkin
    }

    Item {
        id: thumbLayer

        Image {
            id: thumb
            anchors.verticalCenter: parent.verticalCenter
            source: control.pressed && control.thumbSkin.downSkin !== "" ? control.thumbSkin.downSkin : control.thumbSkin.upSkin
            x: control.checked ? control.width - control.trackSkin.paddingRight - thumb.width : control.trackSkin.paddingLeft

            Behavior on x {
                NumberAnimation {
                    duration: 150
                    easing.type: Easing.OutQuad
                }
            }
        }
    }
}
