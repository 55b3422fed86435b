import QtQuick
import Vembrik

// The dictionary page over the pager: it slides up in 0.3 s, the web view
// moves under its header once the page has loaded, and it slides down in 0.5 s.
Item {
    id: page
    objectName: "dictionaryPage"

    property StudyItemScreenBackend pager
    readonly property int headerHeight: 85

    signal closedDown

    function close() {
        webLoader.active = false;
        slideDown.start();
    }

    y: page.height
    visible: page.pager !== null && page.pager.isWebViewOpen

    onVisibleChanged: {
        if (page.visible) {
            page.y = page.height;
            webLoader.active = true;
            slideUp.start();
        }
    }

    // Touches stop here, not on the pager beneath.
    MouseArea {
        anchors.fill: parent
    }

    Image {
        y: 90
        width: parent.width
        height: parent.height - 90
        source: Theme.asset("StListBG0_s")
    }

    Image {
        width: parent.width
        height: page.headerHeight
        source: Theme.asset("bgHeader_s")
    }

    Loader {
        id: webLoader
        active: false
        x: 0
        y: page.height
        width: page.width
        height: page.height - page.headerHeight
        source: "DictionaryWebView.qml"
        onLoaded: {
            webLoader.item.url = page.pager.dictionaryUrl;
        }

        Connections {
            target: webLoader.item
            ignoreUnknownSignals: true
            function onPageLoaded() {
                webLoader.y = page.headerHeight;
                page.pager.webLoaded();
            }
            function onPageFailed() {
                page.pager.webFailed();
            }
        }
    }

    Item {
        objectName: "btnCloseWeb"
        anchors.right: parent.right
        width: 88
        height: page.headerHeight
        enabled: page.pager !== null && page.pager.webCloseEnabled
        Accessible.name: "사전 닫기"
        Accessible.role: Accessible.Button
        Accessible.onPressAction: {
            if (page.pager && page.pager.webCloseEnabled)
                page.pager.closeWeb();
        }
        activeFocusOnTab: true
        // Space, Enter or Return on the focused control does what a tap does.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true;
                Accessible.pressAction();
            }
        }

        Image {
            anchors.centerIn: parent
            source: Theme.asset("btnClose")
            scale: closeTap.pressed ? 0.95 : 1
        }

        MouseArea {
            id: closeTap
            anchors.fill: parent
            onClicked: page.pager.closeWeb()
        }
    }

    NumberAnimation {
        id: slideUp
        target: page
        property: "y"
        to: 0
        duration: 300
    }

    NumberAnimation {
        id: slideDown
        target: page
        property: "y"
        to: page.height
        duration: 500
        onFinished: page.pager.webClosed()
    }
}
