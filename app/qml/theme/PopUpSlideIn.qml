import QtQuick
import Vembrik

// The slide-in every pop-up enters with: from below the screen to its place
// in 0.5 s on the easing "custom_easeOutElastic".
NumberAnimation {
    property: "y"
    duration: CustomTheme.popUpDuration
    easing: CustomTheme.popUpEasing
}
