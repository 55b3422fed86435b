import QtQuick
import Vembrik

// What the navigator knows of a screen's view: its backend.
Item {
    property ScreenBackend backend
    // The middle of a band where a toast hides no text and no control of the
    // screen, in design units; -1 leaves it to the toast.
    property real toastY: -1

    // The navigator's transition to this screen is over.
    signal transitionFinished
}
