import QtQuick
import Vembrik

// One set button: its status picture, " Set n" on top, the time left for a
// booked review, and a glow for a review that is due.
Item {
    id: setItem

    required property SetItemBackend item

    objectName: setItem.item.objectName

    width: 144
    height: 176
    opacity: setItem.item.opacity

    // The room's frame clock: 16 ticks a second while the room is in view,
    // still otherwise.
    property int tick: 0

    // The glow: a soft coral halo that breathes, from 0.25 to 0.9 and back
    // every 1.4 s. Stepping with the cat's frames draws no frame of its own:
    // an endless animation would redraw the whole window at display rate.
    Rectangle {
        id: glow
        objectName: "setGlow"

        // 22.4 ticks a breath; ten breaths keep the count small. A set that
        // does not glow leaves the clock alone: the strip holds every page's
        // sets, and each tick would wake their bindings.
        readonly property real phase: setItem.item.glow ? (setItem.tick % 224) / 22.4 : 0

        anchors.fill: parent
        anchors.margins: -8
        radius: 26
        color: "transparent"
        border.width: 6
        border.color: Theme.accentColor
        visible: setItem.item.glow
        opacity: 0.575 - 0.325 * Math.cos(2 * Math.PI * glow.phase)
    }

    Image {
        id: face
        objectName: "setFace"
        anchors.centerIn: parent
        scale: tap.pressed ? 0.98 : 1
        source: Theme.asset(setItem.item.picture)
    }

    StyledLabel {
        objectName: "setTitle"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 8
        look: CustomTheme.setButtonTitleFormat
        text: setItem.item.title
        // The set button's name says it.
        Accessible.ignored: true
    }

    StyledLabel {
        objectName: "setStatus"
        anchors.horizontalCenter: parent.horizontalCenter
        y: 120
        look: CustomTheme.baseFormat
        text: setItem.item.statusText
        visible: setItem.item.statusTextVisible
        Accessible.ignored: true
    }

    TapArea {
        id: tap
        name: setItem.item.spokenName
        // A stand-in of the next month does nothing and is not read out.
        Accessible.ignored: setItem.item.placeholder
        onActivated: setItem.item.press()
    }
}
