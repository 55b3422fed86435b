import QtQuick
import QtQuick.Window
import QtQuick.Templates as T
import QtMultimedia

// The bare window: the app's Qt modules imported, a media player made (the app
// makes one for its intro movie) and a text in the app's font on a rectangle.
Window {
    width: 405
    height: 720
    visible: true
    color: "#000000"

    readonly property int buttonDisplay: T.AbstractButton.TextBesideIcon

    MediaPlayer {
        id: player
    }

    Rectangle {
        anchors.fill: parent
        anchors.margins: 20
        color: "#3c6e9f"

        Text {
            anchors.centerIn: parent
            text: "벰브릭 영단어 Lesson 1"
            font.family: "NotoSansCJK"
            font.pixelSize: 24
            color: "white"
        }
    }
}
