import QtQuick
import Vembrik

// The item pager: one card a page, the header with the page count and the
// favourites star, the play dock at the bottom and the dictionary page above.
ScreenView {
    id: screen

    backend: pager
    // Under the card when the page has room there, else just above the dock
    // (over the card's scrolling text, never over a control).
    toastY: {
        const card = cards.currentItem as StudyItemContainer;
        const top = cards.y + (card ? card.sheetBottom : 0);
        const bottom = screen.height - dockView.height;
        return bottom - top >= 110 ? (top + bottom) / 2 : bottom - 50;
    }

    StudyItemScreenBackend {
        id: pager
        onJumpRequested: function (page) {
            cards.positionViewAtIndex(page, ListView.Beginning);
            cards.currentIndex = page;
        }
        onScrollRequested: function (page) {
            cards.turningTo = page;
            cards.currentIndex = page;
        }
        onDockSlideRequested: dockSlide.start()
        onWebCloseRequested: dictionary.close()
    }

    onTransitionFinished: pager.transitionCompleted()

    Image {
        anchors.fill: parent
        source: Theme.asset("studyBg")
        fillMode: Image.PreserveAspectCrop
    }

    // Before the cards: a screen reader meets the page number first.
    ScreenHeader {
        id: header
        z: 2
        title: pager.title
        enabled: !pager.isWebViewOpen

        leftItems: HeaderButton {
            objectName: "btnBack"
            source: Theme.atlas("btnBack")
            name: "뒤로"
            onTapped: pager.pressBack()
        }

        rightItems: HeaderButton {
            objectName: "btnFavor"
            source: Theme.asset(pager.favorPicture)
            name: pager.favorName
            onTapped: pager.pressFavor()
        }
    }

    ListView {
        id: cards
        objectName: "cards"
        y: header.height
        width: 640
        height: screen.height - header.height
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 300
        boundsBehavior: Flickable.StopAtBounds
        flickDeceleration: 6000
        cacheBuffer: 640 * 2
        model: pager.pages
        enabled: !pager.isWebViewOpen

        // The page an animated scroll is heading for; -1 when none.
        property int turningTo: -1

        onMovementStarted: {
            cards.turningTo = -1;
            pager.pageTurnStarted(cards.currentIndex);
        }
        onMovementEnded: pager.pageTurnFinished(cards.currentIndex)

        delegate: StudyItemContainer {
            id: cardDelegate
            height: cardDelegate.ListView.view.height
        }
    }

    // An animated scroll raises no movement signals: its end is seen here.
    FrameAnimation {
        running: cards.turningTo >= 0
        onTriggered: {
            const page = cards.turningTo;
            if (cards.moving || Math.abs(cards.contentX - cards.originX - page * cards.width) > 0.5)
                return;
            cards.turningTo = -1;
            pager.pageTurnFinished(page);
        }
    }

    PlayDock {
        id: dockView
        z: 3
        dock: pager.dock
        y: screen.height
        enabled: !pager.isWebViewOpen
    }

    NumberAnimation {
        id: dockSlide
        target: dockView
        property: "y"
        to: screen.height - dockView.height
        duration: 800
        easing.type: Easing.OutCubic
        onFinished: pager.dockShown()
    }

    DictionaryPage {
        id: dictionary
        z: 4
        width: screen.width
        height: screen.height
        pager: pager
    }

    // While the dictionary is open, a screen reader and the keyboard meet
    // only it, not the card, header and dock beneath.
    Binding {
        target: screen.parent as ReaderScope
        property: "only"
        value: dictionary
        when: pager.isWebViewOpen
    }

    Shortcut {
        sequence: "Space"
        enabled: screen.enabled && pager.dock !== null
        onActivated: pager.dock.pressPlay()
    }

    Shortcut {
        sequence: "Left"
        enabled: screen.enabled
        onActivated: pager.turnPage(-1)
    }

    Shortcut {
        sequence: "Right"
        enabled: screen.enabled
        onActivated: pager.turnPage(1)
    }
}
