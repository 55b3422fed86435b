import QtQuick
import QtQuick.Templates as T
import Vembrik

// A button with a named button style ("word-button", "dialog-button",
// "icon-button", "playall-button"). An unknown name keeps the default look.
T.AbstractButton {
    id: control

    property string styleName
    property buttonSkin skin: Theme.buttonStyle(control.styleName)
    // An icon picture URL; the style's icon unless set.
    property string iconSource: control.skin.icon

    // The pressed look: while pressed, or while a checkable button is on.
    readonly property bool showsDown: control.down || control.checked

    implicitWidth: control.skin.fixedWidth > 0 ? control.skin.fixedWidth : Math.max(control.skin.minWidth, control.implicitContentWidth + control.leftPadding + control.rightPadding)
    implicitHeight: control.skin.fixedHeight > 0 ? control.skin.fixedHeight : Math.max(control.skin.minHeight, control.implicitContentHeight + control.topPadding + control.bottomPadding)
    topPadding: control.skin.paddingTop
    bottomPadding: control.skin.paddingBottom
    leftPadding: control.skin.paddingLeft
    rightPadding: control.skin.paddingRight
    spacing: control.skin.gap
    scale: control.down ? control.skin.downScale : 1
    containmentMask: touchArea
    Keys.onReturnPressed: control.Accessible.pressAction()
    Keys.onEnterPressed: control.Accessible.pressAction()
    Accessible.name: Theme.spokenText(control.text)
    // A screen reader's press does what a tap does.
    Accessible.onPressAction: {
        if (!control.enabled)
            return;
        if (control.checkable)
            control.toggle();
        control.clicked();
    }

    // The touch area is at least the style's touch size, centred on the button.
    Item {
        id: touchArea
        width: Math.max(control.width, control.skin.minTouchWidth)
        height: Math.max(control.height, control.skin.minTouchHeight)
        x: (control.width - touchArea.width) / 2
        y: (control.height - touchArea.height) / 2
    }

    background: NineSlice {
        source: control.showsDown && control.skin.downSkin !== "" ? control.skin.downSkin : control.skin.upSkin
        grid: control.showsDown && control.skin.downSkin !== "" ? control.skin.downSkinGrid : control.skin.skinGrid
        visible: control.skin.upSkin !== ""
    }

    contentItem: content

    Item {
        id: content
        implicitWidth: row.implicitWidth
        implicitHeight: Math.max(row.implicitHeight, control.skin.labelHeight)

        Row {
            id: row
            anchors.centerIn: parent
            anchors.verticalCenterOffset: control.skin.labelOffsetY
            spacing: control.spacing

            Image {
                id: icon
                anchors.verticalCenter: parent.verticalCenter
                source: control.iconSource
                visible: control.iconSource !== ""
            }

            StyledLabel {
                anchors.verticalCenter: parent.verticalCenter
                look: control.skin.label
                text: control.text
                Accessible.ignored: true
                color: control.showsDown ? control.skin.downLabelColor : control.skin.label.color
                visible: control.skin.hasLabel && control.text !== ""
            }
        }
    }
}
