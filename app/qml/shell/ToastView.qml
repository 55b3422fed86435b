import QtQuick
import Vembrik

// A short message drawn by the app above everything; several queue up. It
// goes where it hides nothing the learner reads or touches: beside the open
// pop-up, or in the free band the screen names, and it takes the light look
// over the dark overlay of a pop-up and the dark look elsewhere.
Item {
    id: toastView

    // The open pop-up's rectangle at rest, empty when none is open.
    property rect panel: Qt.rect(0, 0, 0, 0)
    // The middle of the screen's free band (design units), or -1 for none.
    property real slotY: -1
    // Over a dark ground (the overlay, the movie) the toast is light.
    property bool overDark: false

    readonly property real gap: 24

    function placeY(h: real): real {
        if (toastView.panel.height > 0) {
            const below = toastView.height - toastView.panel.y - toastView.panel.height;
            if (below >= h + 2 * toastView.gap)
                return toastView.panel.y + toastView.panel.height + (below - h) / 2;
            if (toastView.panel.y >= h + 2 * toastView.gap)
                return (toastView.panel.y - h) / 2;
            return toastView.height - h - toastView.gap;
        }
        if (toastView.slotY >= 0)
            return Math.min(toastView.height - h - toastView.gap, Math.max(toastView.gap, toastView.slotY - h / 2));
        return Math.round(toastView.height * 0.42);
    }

    Rectangle {
        id: toast
        objectName: "toast"
        // Whole units, so no edge falls between two pixels.
        x: Math.round((toastView.width - toast.width) / 2)
        y: Math.round(toastView.placeY(toast.height))
        width: Math.ceil(Math.min(toastView.width - 80, label.implicitWidth + 56))
        height: Math.ceil(label.implicitHeight + 28)
        // Just short of a full half-height: at exactly half, the rounded ends
        // and the middle meet in a hairline seam.
        radius: Math.min(28, toast.height / 2 - 2)
        color: toastView.overDark ? "white" : Theme.toastColor
        opacity: ToastQueue.showing ? 1 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }

        Text {
            id: label
            objectName: "toastText"
            // A notification: the screen reader says it as it shows.
            Accessible.role: Accessible.Notification
            Accessible.name: label.text
            anchors.centerIn: parent
            width: Math.min(implicitWidth, toastView.width - 136)
            text: ToastQueue.text
            color: toastView.overDark ? Theme.darkTextColor : Theme.lightTextColor
            font.family: Theme.mainFontFamily
            font.pixelSize: Theme.regularFontSize
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            // Glyphs drawn for the screen's pixels: a scaled glyph atlas bleeds
            // a hairline at the first letter's edge.
            renderType: Text.NativeRendering
        }
    }
}
