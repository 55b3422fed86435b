import QtQuick
import Vembrik

// The pop-up layer: every open pop-up over its own dark overlay, the last one
// on top. A pop-up slides in from below the screen unless it is centred; each
// is placed by the size its view gives itself.
Item {
    id: popUpLayer
    objectName: "popUpLayer"

    Repeater {
        model: PopUpManager

        delegate: Item {
            id: entry

            required property QtObject popUp
            required property url view
            required property bool modal
            required property int placement

            readonly property PopUpView shown: loader.item as PopUpView
            readonly property bool slides: entry.placement === PopUpManager.SlideIn
            // Where a slide-in comes to rest: centred, truncated to a whole unit.
            readonly property int restY: entry.shown ? Math.trunc((entry.height - entry.shown.implicitHeight - entry.shown.slideMargin) / 2) : 0

            width: parent ? parent.width : 0
            height: parent ? parent.height : 0

            ModalOverlay {
                anchors.fill: parent
                visible: entry.modal
            }

            Loader {
                id: loader
                x: entry.shown ? (entry.width - entry.shown.width) / 2 : 0
                y: entry.slides ? entry.height : (entry.shown ? (entry.height - entry.shown.height) / 2 : 0)

                onLoaded: {
                    if (entry.slides)
                        slide.start();
                }

                Component.onCompleted: loader.setSource(entry.view, {
                    "popUp": entry.popUp
                })
            }

            PopUpSlideIn {
                id: slide
                objectName: "popUpSlide"
                target: loader
                from: entry.height
                to: entry.restY
            }
        }
    }
}
