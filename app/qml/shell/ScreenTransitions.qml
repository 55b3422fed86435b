import QtQuick
import Vembrik

// The navigator's transitions: a 0.3 s fade by default; the lesson list
// slides in from and out to the left; the settings slide up and down.
QtObject {
    id: transitions

    property Item area
    readonly property int duration: 300

    signal finished(Item old)

    function run(screen, old, transition) {
        let anim = null;
        switch (transition) {
        case MainScreenBackend.SlideInFromLeft:
            screen.z = 2;
            anim = slideIn.createObject(transitions.area, {
                "target": screen,
                "property": "x",
                "from": -transitions.area.width,
                "to": 0
            });
            break;
        case MainScreenBackend.SlideOutToLeft:
            screen.z = 0;
            if (old) {
                old.z = 2;
                anim = slideIn.createObject(transitions.area, {
                    "target": old,
                    "property": "x",
                    "from": 0,
                    "to": -transitions.area.width
                });
            }
            break;
        case MainScreenBackend.SlideUp:
            screen.z = 2;
            anim = slideIn.createObject(transitions.area, {
                "target": screen,
                "property": "y",
                "from": transitions.area.height,
                "to": 0
            });
            break;
        case MainScreenBackend.SlideDown:
            screen.z = 0;
            if (old) {
                old.z = 2;
                anim = slideIn.createObject(transitions.area, {
                    "target": old,
                    "property": "y",
                    "from": 0,
                    "to": transitions.area.height
                });
            }
            break;
        default:
            screen.z = 2;
            anim = slideIn.createObject(transitions.area, {
                "target": screen,
                "property": "opacity",
                "from": 0,
                "to": 1
            });
            break;
        }
        if (old && old.z === 0)
            old.z = 1;
        if (!anim) {
            transitions.finished(old);
            screen.transitionFinished();
            return;
        }
        anim.finished.connect(function () {
            anim.destroy();
            transitions.finished(old);
            screen.transitionFinished();
        });
        anim.start();
    }

    property Component slideIn: Component {
        NumberAnimation {
            duration: 300
            easing.type: Easing.OutCubic
        }
    }
}
