import QtQuick
import QtQuick.Templates as T
import Vembrik

// A list row with a named row style ("customItemRendererType0") or the default
// row look (the "smallCheck" tick when selected). An accessory (a toggle, an
// arrow) goes in accessory; the style decides whether it hugs the right edge.
T.AbstractButton {
    id: row

    property string styleName
    property buttonSkin skin: Theme.listRowStyle(row.styleName)
    property bool selected: false
    property alias accessory: accessorySlot.data
    // A picture left of the label; none when empty.
    property string iconSource

    implicitWidth: row.skin.fixedWidth > 0 ? row.skin.fixedWidth : 640
    implicitHeight: row.skin.fixedHeight > 0 ? row.skin.fixedHeight : Math.max(row.skin.minHeight, label.implicitHeight + row.topPadding + row.bottomPadding)
    topPadding: row.skin.paddingTop
    bottomPadding: row.skin.paddingBottom
    leftPadding: row.skin.paddingLeft
    rightPadding: row.skin.paddingRight
    spacing: row.skin.gap
    Accessible.name: Theme.spokenText(row.text)
    // A screen reader's press does what a tap does.
    Accessible.onPressAction: {
        if (!row.enabled)
            return;
        if (row.checkable)
            row.toggle();
        row.clicked();
    }

    background: NineSlice {
        source: row.skin.upSkin
        grid: row.skin.skinGrid
        visible: row.skin.upSkin !== ""
    }

    contentItem: content

    Item {
        id: content

        Image {
            id: leadingIcon
            anchors.left: parent.left
            anchors.verticalCenter: parent.verticalCenter
            source: row.iconSource
            visible: row.iconSource !== ""
        }

        StyledLabel {
            id: label
            anchors.left: leadingIcon.visible ? leadingIcon.right : parent.left
            anchors.leftMargin: leadingIcon.visible ? row.spacing : 0
            anchors.verticalCenter: parent.verticalCenter
            look: row.skin.label
            text: row.text
            Accessible.ignored: true
        }

        Image {
            id: tick
            anchors.right: accessorySlot.left
            anchors.rightMargin: row.spacing
            anchors.verticalCenter: parent.verticalCenter
            source: row.skin.selectedIcon
            visible: row.selected && row.skin.selectedIcon !== ""
        }

        Item {
            id: accessorySlot
            anchors.right: parent.right
            anchors.rightMargin: row.skin.accessoryAtEdge ? -row.rightPadding + row.spacing : 0
            anchors.verticalCenter: parent.verticalCenter
            width: childrenRect.width
            height: childrenRect.height
        }
    }
}
