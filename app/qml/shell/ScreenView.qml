import QtQuick
import Vembrik

// What the navigator knows of a screen's view: its backend.
Item {
    property ScreenBackend backend

    // The navigator's transition to this screen is over.
    signal transitionFinished
}
