import QtQuick
import Vembrik

// The navigator's root screen: nothing to see (the splash beneath shows
// through); it restores the selection and moves on to the study room.
ScreenView {
    id: screen

    backend: intro

    IntroScreenBackend {
        id: intro
    }
}
