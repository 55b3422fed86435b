import QtQuick
import Vembrik

// Shows the navigator's screen: each one built anew from its view, the one it
// replaces disposed, with the transition the navigator asks for.
ReaderScope {
    id: view
    objectName: "navigatorView"

    property MainScreenBackend navigator
    property Item current: null
    property ScreenBackend currentBackend: null
    property Item leaving: null
    // Where the screen on show lets a toast lie, or -1.
    readonly property real toastY: view.current ? (view.current as ScreenView).toastY : -1

    // A screen's transition to it is over: it is drawn in full.
    signal screenShown(string id)

    readonly property var screenViews: ({
            "showIntroScreen": "../screens/IntroScreen.qml",
            "showChapterListScreen": "../screens/LessonListScreen.qml",
            "showStudyRoomScreen": "../screens/StudyRoomScreen.qml",
            "showStudyListScreen": "../screens/StudyListScreen.qml",
            "showFavorListScreen": "../screens/StudyListScreen.qml",
            "showStudyItemScreen": "../screens/StudyItemScreen.qml",
            "showQuizScreen": "../screens/QuizScreen.qml",
            "showSettingsScreen": "../screens/SettingScreen.qml"
        })

    function backKey() {
        if (view.currentBackend)
            view.currentBackend.backKey();
    }

    function show(id, transition, pop) {
        const component = Qt.createComponent(Qt.resolvedUrl(view.screenViews[id]));
        if (component.status !== Component.Ready) {
            console.warn("cannot build screen", id, component.errorString());
            return;
        }
        const old = view.current;
        const oldBackend = view.currentBackend;
        const screen = component.createObject(view, {
            "width": view.width,
            "height": view.height
        }) as ScreenView;
        screen.objectName = id;
        const backend = screen.backend;
        view.current = screen;
        view.currentBackend = backend;
        backend.navigate.connect(function (signalName) {
            // Only the screen on show may move the navigator.
            if (view.currentBackend === backend)
                view.navigator.dispatch(signalName);
        });
        if (old) {
            if (oldBackend)
                oldBackend.dispose();
            old.enabled = false;
            view.leaving = old;
        }
        screen.transitionFinished.connect(function () {
            view.screenShown(id);
        });
        transitions.run(screen, old, transition);
        backend.initialize();
    }

    Connections {
        target: view.navigator

        function onScreenChanged(id: string, transition: int, pop: bool) {
            view.show(id, transition, pop);
        }
    }

    onNavigatorChanged: {
        if (view.navigator && view.navigator.currentId !== "")
            view.show(view.navigator.currentId, MainScreenBackend.Fade, false);
    }

    ScreenTransitions {
        id: transitions
        area: view
        onFinished: function (old) {
            if (old)
                old.destroy();
            if (view.leaving === old)
                view.leaving = null;
        }
    }
}
