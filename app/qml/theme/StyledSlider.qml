import QtQuick
import QtQuick.Templates as T
import Vembrik

// A horizontal slider: the minimum track ("sliderGauge") up to the thumb, the
// maximum track after it, and the "sliderPoint" thumb ("sliderPointDown"
// while pressed).
T.Slider {
    id: control

    implicitWidth: 280 + handleWidth
    implicitHeight: 110
    leftPadding: control.handleWidth / 2
    rightPadding: control.handleWidth / 2

    readonly property real handleWidth: 40

    background: tracks

    Item {
        id: tracks
        x: control.leftPadding
        width: control.availableWidth
        height: control.height

        NineSlice {
            id: maximumTrack
            anchors.verticalCenter: parent.verticalCenter
            width: parent.width
            source: Theme.atlas("sliderGauge")
            grid: Theme.sliderTrackGrid
            opacity: 0.3
        }

        NineSlice {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.max(maximumTrack.sourceSize.width, control.visualPosition * parent.width)
            source: Theme.atlas("sliderGauge")
            grid: Theme.sliderTrackGrid
            visible: control.visualPosition > 0
        }
    }

    handle: Image {
        x: control.leftPadding + control.visualPosition * control.availableWidth - width / 2
        anchors.verticalCenter: parent.verticalCenter
        width: control.handleWidth
        height: 110
        fillMode: Image.PreserveAspectFit
        source: control.pressed ? Theme.atlas("sliderPointDown") : Theme.atlas("sliderPoint")
    }
}
