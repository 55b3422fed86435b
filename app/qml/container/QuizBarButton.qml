import QtQuick
import QtQuick.Templates as T
import Vembrik

// A button of the quiz's bottom bar: a white bold label on the bar's colour,
// shrinking a little while pressed.
T.AbstractButton {
    id: button

    height: 110
    scale: button.down ? 0.97 : 1
    Keys.onReturnPressed: button.Accessible.pressAction()
    Keys.onEnterPressed: button.Accessible.pressAction()
    Accessible.role: Accessible.Button
    Accessible.name: Theme.spokenText(button.text)
    // A screen reader's press does what a tap does.
    Accessible.onPressAction: {
        if (!button.enabled)
            return;
        if (button.checkable)
            button.toggle();
        button.clicked();
    }

    contentItem: Text {
        text: button.text
        font.family: Theme.boldFontFamily
        font.pixelSize: Theme.alertTitleFontSize
        color: Theme.lightTextColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
    }
}
