import QtQuick
import QtQuick.Templates as T
import Vembrik

// One choice of the quiz: its number picture and the translation, wrapped.
// The row grows when a long text needs more than one row's height. A radio
// button, so that a screen reader is told one of a group (Qt 6.4 keeps a
// control's own role whatever Accessible.role says).
T.RadioButton {
    id: row

    required property int index
    required property string numberPicture
    required property string choiceText
    required property bool selected

    objectName: "choice" + row.index
    width: 640
    height: Math.max(100, label.height + 30)
    Keys.onReturnPressed: row.Accessible.pressAction()
    Keys.onEnterPressed: row.Accessible.pressAction()
    // The quiz holds the pick; a tap only asks for it.
    checked: row.selected
    autoExclusive: false
    Accessible.role: Accessible.RadioButton
    Accessible.name: Theme.spokenText("보기 " + (row.index + 1) + ": " + row.choiceText)
    // A screen reader's toggle or press does what a tap does.
    Accessible.onToggleAction: row.Accessible.pressAction()
    Accessible.onPressAction: {
        if (row.enabled)
            row.clicked();
    }

    // A white tile on the page, coral-tinted and outlined once picked.
    background: Item {
        Rectangle {
            anchors.fill: parent
            anchors.leftMargin: 16
            anchors.rightMargin: 16
            anchors.topMargin: 5
            anchors.bottomMargin: 5
            color: row.selected ? "#FBE3E0" : "white"
            border.color: row.selected ? Theme.accentColor : "#EBDCCB"
            border.width: row.selected ? 3 : 2
            radius: 16
        }
    }

    contentItem: content

    Item {
        id: content

        Image {
            id: number
            x: 32
            anchors.verticalCenter: parent.verticalCenter
            source: Theme.asset(row.numberPicture)
        }

        StyledLabel {
            id: label
            objectName: "choiceText" + row.index
            x: 112
            anchors.verticalCenter: parent.verticalCenter
            // The style's leading lies under each line: centre the glyphs.
            anchors.verticalCenterOffset: label.look.leading / 2
            width: 490
            styleName: "quizTransLabelFormat"
            text: row.choiceText
            // The choice's name says it.
            Accessible.ignored: true
        }
    }
}
