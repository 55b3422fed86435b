import QtQuick
import Vembrik

// A label with a named text style ("titleLabelFormat", ...) or a given look.
// An unknown style name keeps the default label look.
Text {
    id: label

    property string styleName
    property textFormat look: Theme.textStyle(label.styleName)

    width: label.look.boxWidth > 0 ? label.look.boxWidth : label.implicitWidth
    height: label.look.boxHeight > 0 ? label.look.boxHeight : label.implicitHeight
    font.family: label.look.family
    font.pixelSize: label.look.size
    font.bold: label.look.bold
    color: label.look.color
    wrapMode: label.look.wordWrap ? Text.Wrap : Text.NoWrap
    horizontalAlignment: label.look.horizontalAlignment
    verticalAlignment: label.look.verticalAlignment
    lineHeightMode: Text.FixedHeight
    lineHeight: metrics.height + label.look.leading
    textFormat: Text.PlainText
    // Read out as shown; a label with nothing to say is not offered.
    Accessible.role: Accessible.StaticText
    Accessible.name: Theme.spokenText(label.text)
    Accessible.ignored: label.text.trim().length === 0

    transform: Translate {
        y: -label.look.baselineShift
    }

    FontMetrics {
        id: metrics
        font: label.font
    }
}
