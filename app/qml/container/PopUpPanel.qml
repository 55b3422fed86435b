import QtQuick
import Vembrik

// The pop-up panel "PuBg" with its title band across the top.
PopUpView {
    id: panel

    property string title

    implicitWidth: 520
    Accessible.role: Accessible.Dialog
    Accessible.name: panel.title

    NineSlice {
        anchors.fill: parent
        source: Theme.atlas("PuBg")
        grid: Qt.rect(20, 95, 471, 50)
    }

    Text {
        objectName: "popUpTitle"
        Accessible.role: Accessible.Heading
        Accessible.name: panel.title
        // As wide as the panel: the tutor's is 510, not 520.
        width: panel.width
        height: 95
        text: panel.title
        font.family: Theme.boldFontFamily
        font.pixelSize: Theme.popUpTitleFontSize
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
