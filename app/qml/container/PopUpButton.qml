import QtQuick
import QtQuick.Templates as T
import Vembrik

// A pop-up's button: a nine-sliced skin, a white label raised a little, and a
// slight shrink while pressed.
T.AbstractButton {
    id: button

    property url skin
    property rect grid: Qt.rect(20, 20, 37, 37)
    property int fontSize: 32
    property real labelRaise: 5

    height: 85
    scale: button.down ? 0.98 : 1
    Keys.onReturnPressed: button.Accessible.pressAction()
    Keys.onEnterPressed: button.Accessible.pressAction()
    Accessible.role: Accessible.Button
    Accessible.name: Theme.spokenText(button.text)
    Accessible.onPressAction: {
        if (button.enabled)
            button.clicked();
    }

    background: NineSlice {
        source: button.skin
        grid: button.grid
    }

    contentItem: Text {
        text: button.text
        font.family: Theme.mainFontFamily
        font.pixelSize: button.fontSize
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter

        transform: Translate {
            y: -button.labelRaise
        }
    }
}
