import QtQuick
import Vembrik

// One card of the item pager: headword, pronunciation, translation and content
// fade in one after the other; pulling the text down past its top uncovers the
// bar of related words.
Item {
    id: cardView

    required property StudyItemCardBackend card
    // The text area: the design height less 200.
    property real textAreaHeight: RootBackend.designHeight - 200
    // Where the word bar rests hidden and shown.
    readonly property int initPosYWord: -90
    readonly property int endPosYWord: -5

    width: 640

    // Around the card: how far it stands from the page's edges and its text
    // from its own edges.
    readonly property int cardMargin: 24
    readonly property int cardPadding: 28
    // Where the card ends on the page, for what the page lays under it.
    readonly property real sheetBottom: cardSheet.y + cardSheet.height

    // The card: a white sheet on the page, as tall as its text (up to the
    // text area); it moves down with the text when the word bar is shown.
    Rectangle {
        id: cardShadow
        x: cardSheet.x
        y: cardSheet.y + 4
        width: cardSheet.width
        height: cardSheet.height
        radius: cardSheet.radius
        color: Theme.darkTextColor
        opacity: 0.08
        visible: cardView.card.active
    }

    Rectangle {
        id: cardSheet
        objectName: "cardSheet"
        x: cardView.cardMargin
        y: 10 + textArea.extraInset
        width: 640 - 2 * cardView.cardMargin
        height: textArea.height + 2 * (textArea.y - cardSheet.y)
        radius: 24
        color: "white"
        border.color: "#EBDCCB"
        border.width: 2
        visible: cardView.card.active
    }

    Flickable {
        id: textArea
        objectName: "textArea"
        x: cardView.cardMargin + cardView.cardPadding
        y: 10 + 24 + textArea.extraInset
        width: 640 - 2 * (cardView.cardMargin + cardView.cardPadding)
        // As tall as the text, but no taller than the room below the word bar.
        height: Math.min(cardView.textAreaHeight - textArea.extraInset, textArea.contentHeight)
        contentHeight: column.height + 8
        clip: true
        visible: cardView.card.active
        boundsBehavior: Flickable.DragOverBounds
        flickableDirection: Flickable.VerticalFlick

        // The room the shown word bar takes above the text.
        property real extraInset: 0

        // A new touch starts the follower afresh, even while the text still
        // moves from the last one.
        onMovementStarted: follower.restart()
        onMovementEnded: follower.stop()
        onDraggingChanged: {
            if (textArea.dragging)
                follower.restart();
            else
                wordBar.settle();
        }

        Column {
            id: column
            width: textArea.width
            spacing: 12

            StyledLabel {
                id: headword
                objectName: "headword"
                styleName: "titleLabelFormat"
                text: cardView.card.title
                opacity: 0
            }

            PronChip {
                id: pronChip
                text: cardView.card.pron
                visible: cardView.card.hasPron
                height: cardView.card.hasPron ? pronChip.implicitHeight : 0
                chipOpacity: 0
                textOpacity: 0
            }

            StyledLabel {
                id: translation
                objectName: "trans"
                styleName: "transLabelFormat"
                width: column.width
                text: cardView.card.trans
                opacity: 0
            }

            // Between the word and what the tutor says of it.
            Rectangle {
                width: column.width
                height: 2
                color: "#EBDCCB"
                opacity: content.opacity
            }

            StyledLabel {
                id: content
                objectName: "content"
                styleName: "contentsLabelFormat"
                width: column.width
                text: cardView.card.contentText
                opacity: 0
            }
        }
    }

    // The related words, pulled down into view above the text.
    Item {
        id: wordBar
        objectName: "wordBar"
        width: 640
        height: 90
        y: wordBar.offset
        // Drawn only once pulled out from under the header.
        visible: cardView.card.active && wordBar.offset > cardView.initPosYWord

        property real offset: cardView.initPosYWord
        property bool shown: false

        function settle() {
            if (wordBar.offset > -30 && wordBar.offset < cardView.endPosYWord) {
                wordBar.shown = true;
                follower.running = false;
                snap.restart();
                textArea.extraInset = 90;
            } else if (wordBar.offset === cardView.endPosYWord || wordBar.offset === cardView.initPosYWord) {
                follower.running = false;
            }
        }

        NumberAnimation {
            id: snap
            target: wordBar
            property: "offset"
            to: cardView.endPosYWord
            duration: 100
        }

        Image {
            anchors.fill: parent
            source: Theme.asset("BgPlayDock_0")
            opacity: 0.3
        }

        ListView {
            objectName: "relatedWords"
            anchors.fill: parent
            anchors.leftMargin: 20
            anchors.rightMargin: 20
            orientation: ListView.Horizontal
            spacing: 20
            model: cardView.card.words
            boundsBehavior: Flickable.StopAtBounds

            delegate: StyledButton {
                id: wordButton
                required property string word
                required property int index
                objectName: "word_" + wordButton.word
                y: (90 - 42) / 2
                styleName: "word-button"
                height: 42
                text: wordButton.word
                Accessible.name: wordButton.word.length > 0 ? wordButton.word + " 사전 보기" : "빈 단어"
                Accessible.role: Accessible.Button
                onClicked: wordButton.ListView.view.model.press(wordButton.index)
            }
        }
    }

    // Follows the pull while the text is touched or moving, every frame: a
    // text held pushed up keeps pushing the shown bar away.
    FrameAnimation {
        id: follower
        objectName: "wordBarFollower"
        onTriggered: follower.step()

        function step() {
            const scrollY = textArea.contentY;
            if (wordBar.shown) {
                if (textArea.extraInset < cardView.endPosYWord) {
                    wordBar.shown = false;
                    textArea.extraInset = cardView.endPosYWord;
                } else {
                    textArea.extraInset -= scrollY;
                    wordBar.offset = textArea.extraInset + cardView.initPosYWord;
                }
            } else if (scrollY > cardView.initPosYWord && scrollY < cardView.endPosYWord) {
                wordBar.offset = -scrollY - 95;
                textArea.extraInset = -scrollY;
            }
            wordBar.offset = Math.min(wordBar.offset, cardView.endPosYWord);
            textArea.extraInset = Math.min(textArea.extraInset, 90);
        }
    }

    SequentialAnimation {
        id: reveal
        NumberAnimation {
            target: headword
            property: "opacity"
            to: 1
            duration: 200
        }
        NumberAnimation {
            target: pronChip
            property: "chipOpacity"
            to: 1
            duration: 200
        }
        NumberAnimation {
            target: pronChip
            property: "textOpacity"
            to: 1
            duration: 200
        }
        NumberAnimation {
            target: translation
            property: "opacity"
            to: 1
            duration: 400
        }
    }

    NumberAnimation {
        id: contentFade
        target: content
        property: "opacity"
        to: 1
        duration: 500
        onFinished: cardView.card.contentShown()
    }

    // The content fades in once the reveal is through.
    Timer {
        id: afterReveal
        interval: 16
        repeat: true
        onTriggered: {
            if (reveal.running)
                return;
            afterReveal.stop();
            contentFade.start();
        }
    }

    Connections {
        target: cardView.card
        function onRevealRequested() {
            reveal.restart();
        }
        function onContentFadeRequested(fade: bool) {
            if (!fade) {
                reveal.complete();
                headword.opacity = pronChip.chipOpacity = pronChip.textOpacity = translation.opacity = 1;
                content.opacity = 1;
                return;
            }
            afterReveal.start();
        }
    }

    Component.onCompleted: {
        // A card made after its reveal (scrolled back into the cache) shows at once.
        if (cardView.card.isSetted) {
            headword.opacity = pronChip.chipOpacity = pronChip.textOpacity = translation.opacity = 1;
            content.opacity = 1;
        } else if (cardView.card.revealStarted) {
            reveal.start();
        }
    }
}
