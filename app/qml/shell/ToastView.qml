import QtQuick
import Vembrik

// A short message drawn by the app above everything; several queue up.
Item {
    id: toastView

    Rectangle {
        objectName: "toast"
        anchors.horizontalCenter: parent.horizontalCenter
        // Above the middle: clear of the study room's set strip and of the
        // bottom bars, where the controls are.
        y: toastView.height * 0.42
        width: Math.min(toastView.width - 80, label.implicitWidth + 56)
        height: label.implicitHeight + 28
        radius: height / 2
        color: Theme.darkTextColor
        opacity: ToastQueue.showing ? 0.92 : 0
        visible: opacity > 0

        Behavior on opacity {
            NumberAnimation {
                duration: 150
            }
        }

        Text {
            id: label
            objectName: "toastText"
            Accessible.role: Accessible.StaticText
            Accessible.name: label.text
            anchors.centerIn: parent
            width: Math.min(implicitWidth, toastView.width - 136)
            text: ToastQueue.text
            color: Theme.lightTextColor
            font.family: Theme.mainFontFamily
            font.pixelSize: Theme.regularFontSize
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
        }
    }
}
