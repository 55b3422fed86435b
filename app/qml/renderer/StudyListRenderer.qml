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
    required property bool complete

    // While the list chooses words, each row is a check box.
    property bool choosing: false

    signal tapped(int position)

    objectName: "studyRow" + row.index
    width: 640
    height: 154

    Accessible.role: row.choosing ? Accessible.CheckBox : Accessible.ListItem
    Accessible.checkable: row.choosing
    Accessible.checked: row.choosing && row.selected
    Accessible.onToggleAction: row.tapped(row.index)
    // What the row shows, and its state.
    Accessible.name: Theme.spokenText(row.title + (row.pron !== "" ? ", " + row.pron : "") + ", " + row.trans) + (row.complete ? ", 학습 완료" : "") + (row.selected ? ", 선택됨" : "")
    Accessible.selected: row.selected
    Accessible.selectable: true
    // A row on focus is scrolled into view.
    onActiveFocusChanged: {
        if (row.activeFocus)
            row.ListView.view.positionViewAtIndex(row.index, ListView.Contain);
    }
    Accessible.onPressAction: row.tapped(row.index)
    activeFocusOnTab: true
    // Space, Enter or Return on the focused control does what a tap does.
    Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
    Keys.onPressed: function (event) {
        if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
            event.accepted = true;
            Accessible.pressAction();
        }
    }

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
        // The row's name says it.
        Accessible.ignored: true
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
        // The row's name says it.
        Accessible.ignored: true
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
        // The row's name says it.
        Accessible.ignored: true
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
