import QtQuick
import Vembrik

// The card's pronunciation on its chip. The chip's rounded ends take the
// picture's nine-slice borders, so the text keeps inside its stretchable
// centre: the width follows the glyphs' ink, not only their advances, since
// marks such as "ː" reach past the last advance.
Item {
    id: chip

    property alias text: label.text
    // Glyph opacity, faded in after the chip itself.
    property alias textOpacity: label.opacity
    property alias chipOpacity: background.opacity
    readonly property rect grid: Qt.rect(20, 20, 15, 15)
    readonly property real sidePadding: chip.grid.x
    readonly property real endPadding: 8
    // How far the ink reaches left of the text's origin and right of its advance.
    readonly property real inkLeft: Math.min(0, ink.tightBoundingRect.x)
    readonly property real inkRight: Math.max(ink.advanceWidth, ink.tightBoundingRect.x + ink.tightBoundingRect.width)

    implicitWidth: Math.ceil(chip.inkRight - chip.inkLeft) + 2 * chip.sidePadding
    implicitHeight: Math.max(background.sourceSize.height, label.height + 2 * chip.endPadding)

    NineSlice {
        id: background
        objectName: "pronBackground"
        anchors.fill: parent
        source: Theme.asset("StBgPron")
        grid: chip.grid
    }

    StyledLabel {
        id: label
        objectName: "pron"
        x: chip.sidePadding - chip.inkLeft
        // Centred; the style's baseline shift is undone so the text sits in
        // the middle of the chip on every platform.
        y: (chip.height - label.height) / 2 + label.look.baselineShift
        styleName: "pronLabelFormat"
    }

    TextMetrics {
        id: ink
        font: label.font
        text: label.text
    }
}
