pragma ComponentBehavior: Bound
import QtQuick
import Vembrik

// The pop-up layer: every open pop-up over its own dark overlay, the last one
// on top. A pop-up slides in from below the screen unless it is centred; each
// is placed by the size its view gives itself. Only the top one is offered
// to a screen reader; it takes the focus, and gives it back when it goes.
ReaderScope {
    id: popUpLayer
    objectName: "popUpLayer"

    // The topmost pop-up where it comes to rest, and whether it lies over an
    // overlay: the toast keeps clear of it.
    property rect topPanel: Qt.rect(0, 0, 0, 0)
    property bool topModal: false

    function refreshTop() {
        popUpLayer.showTop(entries.count > 0 ? entries.itemAt(entries.count - 1) : null);
    }

    // Untyped: an entry's own properties, which the item type does not name.
    function showTop(top) {
        popUpLayer.topPanel = top ? top.restRect : Qt.rect(0, 0, 0, 0);
        popUpLayer.topModal = top ? top.modal : false;
    }

    function watch(entry) {
        entry.restRectChanged.connect(refreshLater.restart);
        refreshLater.restart();
    }

    // Once the layer's entries have settled.
    Timer {
        id: refreshLater
        interval: 0
        onTriggered: popUpLayer.refreshTop()
    }

    // Whether item lies inside root.
    function holds(root: Item, item: Item): bool {
        for (let it = item; it; it = it.parent) {
            if (it === root)
                return true;
        }
        return false;
    }

    // Where the focus goes back to when what opened a pop-up had none (a
    // pop-up the app opened itself): the first control of the screen.
    property Item beneath: null

    // Hands the focus back once the pop-up is gone and the layer beneath is
    // enabled again.
    function giveBack(opener: Item) {
        focusReturn.opener = opener;
        focusReturn.restart();
    }

    Timer {
        id: focusReturn
        property Item opener: null
        interval: 0
        onTriggered: {
            const opener = focusReturn.opener;
            focusReturn.opener = null;
            // Only a control: the stage or a screen's root may hold the focus too.
            if (opener && opener.activeFocusOnTab && opener.visible && opener.enabled) {
                opener.forceActiveFocus(Qt.PopupFocusReason);
                return;
            }
            // Another pop-up still open keeps the focus.
            if (PopUpManager.count > 0)
                return;
            const beneath = popUpLayer.beneath;
            const focused = beneath ? beneath.Window.activeFocusItem : null;
            if (!beneath || (focused && focused.activeFocusOnTab && popUpLayer.holds(beneath, focused)))
                return;
            const first = beneath.nextItemInFocusChain(true);
            if (first && popUpLayer.holds(beneath, first))
                first.forceActiveFocus(Qt.PopupFocusReason);
        }
    }

    Repeater {
        id: entries
        model: PopUpManager
        onItemAdded: function (index, item) {
            popUpLayer.watch(item);
        }
        onItemRemoved: refreshLater.restart()

        delegate: ReaderScope {
            id: entry

            required property int index
            required property QtObject popUp
            required property url view
            required property bool modal
            required property int placement

            readonly property PopUpView shown: loader.item as PopUpView
            readonly property bool slides: entry.placement === PopUpManager.SlideIn
            // Where a slide-in comes to rest: centred, truncated to a whole unit.
            readonly property int restY: entry.shown ? Math.trunc((entry.height - entry.shown.implicitHeight - entry.shown.slideMargin) / 2) : 0
            readonly property rect restRect: entry.shown ? Qt.rect(loader.x, entry.slides ? entry.restY : loader.y, entry.shown.width, entry.shown.height) : Qt.rect(0, 0, 0, 0)

            // What had the focus when the pop-up came.
            property Item opener: null

            width: parent ? parent.width : 0
            height: parent ? parent.height : 0
            shut: entry.index < PopUpManager.count - 1
            enabled: !entry.shut

            Component.onDestruction: popUpLayer.giveBack(entry.opener)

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
                    entry.opener = entry.Window.activeFocusItem;
                    loader.forceActiveFocus(Qt.PopupFocusReason);
                    // The first control of the pop-up, for the keyboard and a screen reader.
                    const first = loader.item.nextItemInFocusChain(true);
                    if (popUpLayer.holds(loader.item, first))
                        first.forceActiveFocus(Qt.PopupFocusReason);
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
