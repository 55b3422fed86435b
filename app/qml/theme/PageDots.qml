import QtQuick
import Vembrik

// A page indicator: one dot a page, the current one selected.
Row {
    id: dots

    property int pageCount: 1
    property int selectedIndex: 0

    spacing: 40
    padding: 6

    Repeater {
        model: Array.from({
            length: dots.pageCount
        }, (unused, index) => index === dots.selectedIndex)

        Image {
            required property bool modelData
            source: modelData ? Theme.atlas("dot_s") : Theme.atlas("dot_n")
        }
    }
}
