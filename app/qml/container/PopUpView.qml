import QtQuick

// The root of every pop-up's view. The pop-up layer sizes it by its implicit
// size and places it: centred, or sliding in from below to a resting place
// centred as if the pop-up were slideMargin taller.
FocusScope {
    id: view

    property int slideMargin: 0

    // The keyboard's Tab stays with the pop-up on top: focus that leaves it
    // for the screen beneath comes back to its first control. (Qt 6.4 keeps
    // a focus scope from fencing Tab in to QML.)
    readonly property Item focused: view.Window.activeFocusItem
    property bool hadFocus: false

    function holds(item: Item): bool {
        for (let it = item; it; it = it.parent) {
            if (it === view)
                return true;
        }
        return false;
    }

    onFocusedChanged: {
        if (view.holds(view.focused)) {
            view.hadFocus = true;
            return;
        }
        if (view.hadFocus && view.enabled && view.visible && view.focused)
            pullBack.restart();
    }

    // Out of the focus change that called it.
    Timer {
        id: pullBack
        interval: 0
        onTriggered: {
            const first = view.nextItemInFocusChain(true);
            if (first && view.holds(first) && !view.holds(view.focused))
                first.forceActiveFocus(Qt.TabFocusReason);
        }
    }
}
