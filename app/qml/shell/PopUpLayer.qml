import QtQuick
import Vembrik

// The pop-up layer: every open pop-up over its own dark overlay, the last one
// on top. A pop-up slides in from below the screen unless it is centred.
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
            required property int targetY

            width: parent ? parent.width : 0
            height: parent ? parent.height : 0

            ModalOverlay {
                anchors.fill: parent
                visible: entry.modal
            }

            Loader {
                id: loader
                x: loader.item ? (entry.width - (loader.item as Item).width) / 2 : 0
                y: entry.placement === PopUpManager.SlideIn ? entry.height : entry.targetY

                onLoaded: {
                    if (entry.placement === PopUpManager.SlideIn) {
                        slide.to = entry.targetY;
                        slide.start();
                    } else {
                        loader.y = (entry.height - (loader.item as Item).height) / 2;
                    }
                }

                Component.onCompleted: loader.setSource(entry.view, {
                    "popUp": entry.popUp
                })
            }

            PopUpSlideIn {
                id: slide
                target: loader
                from: entry.height
            }
        }
    }
}
