import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import QtMultimedia

// The bare window: the app's Qt modules imported, one rectangle shown.
Window {
    width: 405
    height: 720
    visible: true
    color: "#000000"

    // Uses of the imports without building anything from them.
    readonly property int buttonDisplay: T.AbstractButton.TextBesideIcon
    readonly property int playerState: MediaPlayer.StoppedState

    Rectangle {
        anchors.fill: parent
        anchors.margins: 20
        color: "#3c6e9f"
    }
}
