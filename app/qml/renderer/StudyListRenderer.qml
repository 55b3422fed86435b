import QtQuick
import Vembrik

// One word of the study list: the headword on top, "[pronunciation]" and the
// translation below, on the picture of its mode and state. Fades in once.
Item {
    id: row

    required property int index
    required property string title
    required property string pron
    required property string trans
    required property string background
    required property bool selected

    signal tapped(int position)

    objectName: "studyRow" + row.index
    width: 640
    height: 154

    Accessible.role: Accessible.ListItem
    Accessible.name: Theme.spokenText("단어 " + row.title + ", " + row.trans)
    Accessible.selected: row.selected
    Accessible.onPressAction: row.tapped(row.index)

    NumberAnimation on opacity {
        from: 0
        to: 1
        duration: 500
    }

    Image {
        objectName: "rowBackground"
        anchors.fill: parent
        source: Theme.asset(row.background)
    }

    // The right edge keeps clear of the studied / selection mark.
    StyledLabel {
        objectName: "rowTitle"
        x: 34
        y: 18
        width: Math.min(implicitWidth, 530)
        elide: Text.ElideRight
        styleName: "listTitleLabelFormat"
        text: row.title
    }

    StyledLabel {
        id: pronLabel
        objectName: "rowPron"
        x: 34
        y: 94
        width: Math.min(implicitWidth, 260)
        elide: Text.ElideRight
        styleName: "listPronLabelFormat"
        // The theme's grey reads below 4.5:1 on these rows.
        color: "#69625D"
        text: row.pron
    }

    StyledLabel {
        objectName: "rowTrans"
        x: pronLabel.x + pronLabel.width + (row.pron === "" ? 0 : 20)
        y: 92
        width: 606 - x
        elide: Text.ElideRight
        styleName: "listTransLabelFormat"
        text: row.trans
    }

    TapHandler {
        onTapped: row.tapped(row.index)
    }
}
