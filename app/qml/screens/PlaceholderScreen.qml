import QtQuick
import Vembrik

// A screen still to come: its header and the moves it offers, so that every
// way through the navigator can be taken.
ScreenView {
    id: screen

    property string title
    property string backSignal: "complete"
    // Up to two further moves.
    property string firstLabel
    property string firstSignal
    property string secondLabel
    property string secondSignal
    backend: placeholder

    PlaceholderScreenBackend {
        id: placeholder
        backSignal: screen.backSignal
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.cardColor
    }

    ScreenHeader {
        id: header
        title: screen.title

        leftItems: HeaderButton {
            objectName: "placeholderBack"
            name: "뒤로 가기"
            source: Theme.atlas("btnBack")
            onTapped: placeholder.backKey()
        }
    }

    Column {
        anchors.centerIn: parent
        spacing: 24

        StyledButton {
            objectName: "move_" + screen.firstSignal
            visible: screen.firstSignal !== ""
            styleName: "dialog-button"
            text: screen.firstLabel
            onClicked: placeholder.navigate(screen.firstSignal)
        }

        StyledButton {
            objectName: "move_" + screen.secondSignal
            visible: screen.secondSignal !== ""
            styleName: "dialog-button"
            text: screen.secondLabel
            onClicked: placeholder.navigate(screen.secondSignal)
        }
    }
}
