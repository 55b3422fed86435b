import QtQuick
import Vembrik

// The loading spinner: the "loading_" frames at 20 a second, 90% opaque, in
// the lower middle of the screen. While it shows, no touch reaches anything
// beneath it.
Item {
    id: spinner
    objectName: "spinner"

    property int frame: 0
    readonly property rect frameRect: SpinnerPresenter.frames.length > 0 ? SpinnerPresenter.frames[spinner.frame % SpinnerPresenter.frames.length] : Qt.rect(0, 0, 0, 0)

    // An alert lies over the waiting app: the spinner must not show through.
    visible: SpinnerPresenter.visible && !AlertPresenter.showing

    // It takes every touch while loading: a screen reader hears why.
    Accessible.role: Accessible.StaticText
    Accessible.name: "불러오는 중"

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        preventStealing: true
    }

    Image {
        anchors.horizontalCenter: parent.horizontalCenter
        y: spinner.height * 0.62
        width: spinner.frameRect.width / SpinnerPresenter.sheetScale
        height: spinner.frameRect.height / SpinnerPresenter.sheetScale
        opacity: SpinnerPresenter.opacity
        source: SpinnerPresenter.sheet
        sourceClipRect: spinner.frameRect
        smooth: true
    }

    Timer {
        interval: 1000 / SpinnerPresenter.framesPerSecond
        repeat: true
        running: spinner.visible
        onTriggered: spinner.frame = spinner.frame + 1
    }
}
