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

    // The card's light text needs a dark ground on the pale backdrop.
    Rectangle {
        x: 30
        y: 10
        width: 580
        height: cardView.textAreaHeight + 30
        radius: 24
        color: "#4E3B3B"
        opacity: 0.9
        visible: cardView.card.active
    }

    Flickable {
        id: textArea
        objectName: "textArea"
        x: 50
        y: 30 + textArea.extraInset
        width: 540
        height: cardView.textAreaHeight - textArea.extraInset
        contentHeight: column.height + 50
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
            width: 540
            spacing: 12

            StyledLabel {
                id: headword
                objectName: "headword"
                styleName: "titleLabelFormat"
                text: cardView.card.title
                opacity: 0
            }

            Item {
                id: pronBox
                width: pronBackground.width
                height: cardView.card.hasPron ? pronLabel.height + 10 : 0
                visible: cardView.card.hasPron

                Image {
                    id: pronBackground
                    objectName: "pronBackground"
                    width: pronLabel.implicitWidth + 10
                    height: parent.height
                    source: Theme.asset("StBgPron")
                    opacity: 0
                }

                StyledLabel {
                    id: pronLabel
                    objectName: "pron"
                    x: 5
                    y: 5
                    styleName: "pronLabelFormat"
                    text: cardView.card.pron
                    opacity: 0
                }
            }

            StyledLabel {
                id: translation
                objectName: "trans"
                styleName: "transLabelFormat"
                width: 540
                text: cardView.card.trans
                opacity: 0
            }

            StyledLabel {
                id: content
                objectName: "content"
                styleName: "contentsLabelFormat"
                width: 540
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
        visible: cardView.card.active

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
            target: pronBackground
            property: "opacity"
            to: 1
            duration: 200
        }
        NumberAnimation {
            target: pronLabel
            property: "opacity"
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
                headword.opacity = pronBackground.opacity = pronLabel.opacity = translation.opacity = 1;
                content.opacity = 1;
                return;
            }
            afterReveal.start();
        }
    }

    Component.onCompleted: {
        // A card made after its reveal (scrolled back into the cache) shows at once.
        if (cardView.card.isSetted) {
            headword.opacity = pronBackground.opacity = pronLabel.opacity = translation.opacity = 1;
            content.opacity = 1;
        } else if (cardView.card.revealStarted) {
            reveal.start();
        }
    }
}
