import QtQuick
import QtQuick.Window
import Vembrik

// The display layer: the 640-unit stage fitted into the window, and its layers
// from the navigator at the bottom to the intro movie on top.
Window {
    id: window

    property IntroMovieBackend introMovie

    width: 405
    height: 720
    visible: true
    title: "Vembrik English"
    color: "#000000"

    Item {
        id: stage
        objectName: "stage"

        readonly property real fit: Math.min(window.width / width, window.height / height)

        width: RootBackend.designWidth
        height: RootBackend.designHeight
        x: (window.width - width * fit) / 2
        y: (window.height - height * fit) / 2
        scale: fit
        transformOrigin: Item.TopLeft
        clip: true

        // The phone's back key; Escape on the desktop. Wherever the focus is.
        Shortcut {
            sequences: ["Esc", "Back"]
            context: Qt.ApplicationShortcut
            onActivated: navigatorView.backKey()
        }

        Rectangle {
            anchors.fill: parent
            color: Theme.stageColor
        }

        // From the first frame on, until the study room (or whichever screen
        // comes first after the intro) has faded in over it.
        DisplaySplash {
            anchors.fill: parent
            visible: RootBackend.splashVisible
        }

        NavigatorView {
            id: navigatorView
            anchors.fill: parent
            navigator: RootBackend.navigator
            // Under a pop-up, the alert or the movie a screen reader meets only
            // what lies on top (a pop-up keeps the keyboard's Tab to itself).
            shut: PopUpManager.count > 0 || popUpLayer.shut
            enabled: RootBackend.touchable
            // The intro screen draws nothing: the splash shows through it.
            onScreenShown: function (id) {
                if (id !== "showIntroScreen")
                    RootBackend.screenDrawn();
            }
        }

        PopUpLayer {
            id: popUpLayer
            anchors.fill: parent
            shut: AlertPresenter.showing || (window.introMovie !== null && window.introMovie.playing)
            beneath: navigatorView
        }

        Spinner {
            anchors.fill: parent
        }

        AlertView {
            anchors.fill: parent
        }

        IntroMovieView {
            anchors.fill: parent
            movie: window.introMovie
        }

        // Toasts lie above everything, the movie included (its tap toast).
        ToastView {
            anchors.fill: parent
            panel: popUpLayer.topPanel
            overDark: popUpLayer.topModal
            slotY: navigatorView.toastY
        }
    }
}
