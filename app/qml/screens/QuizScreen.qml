import QtQuick
import Vembrik

// The lesson quiz: the word above the dotted divider, five translations below
// it or, once checked, the answer with its example text; the bar below holds
// the check button, or the sentence and next buttons.
ScreenView {
    id: screen

    backend: quiz
    // The lower part of the question area, above the choices.
    toastY: divider.y - 44

    QuizScreenBackend {
        id: quiz
        onMarkShown: {
            mark.opacity = 0.8;
            mark.visible = true;
            markFade.restart();
        }
        // A new question starts without a mark.
        onQuestionChanged: {
            markFade.stop();
            mark.visible = false;
            mark.opacity = 0.8;
        }
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.stageColor
    }

    ScreenHeader {
        id: header
        z: 2
        title: quiz.title

        leftItems: StyledButton {
            objectName: "quizBack"
            styleName: "icon-button"
            Accessible.role: Accessible.Button
            Accessible.name: "뒤로 가기"
            onClicked: quiz.backKey()
        }
    }

    // The question area, down to the divider at 30 % of the height. The
    // word keeps to the middle; the mark shows beside it, never over it.
    Item {
        id: questionArea
        objectName: "questionArea"
        anchors.top: header.bottom
        width: 640
        height: divider.y - header.height
        // Its word and mark stay inside it.
        property bool holdsItsItems: true
        readonly property int markSize: Math.min(100, questionArea.height - 24)
        readonly property int markMargin: 16

        StyledLabel {
            objectName: "questionText"
            anchors.centerIn: parent
            // Clear of the mark's place on either side, so the word stays centred.
            width: 640 - 2 * (questionArea.markSize + 2 * questionArea.markMargin)
            styleName: "quizLabelFormat"
            text: quiz.questionText
        }

        Image {
            id: mark
            objectName: "quizMark"
            x: 640 - questionArea.markMargin - questionArea.markSize
            anchors.verticalCenter: parent.verticalCenter
            width: questionArea.markSize
            height: questionArea.markSize
            sourceSize.width: 2 * questionArea.markSize
            sourceSize.height: 2 * questionArea.markSize
            fillMode: Image.PreserveAspectFit
            visible: false
            opacity: 0.8
            source: quiz.markPicture === "" ? "" : Theme.asset(quiz.markPicture)
        }

        NumberAnimation {
            id: markFade
            target: mark
            property: "opacity"
            from: 0.8
            to: 0
            duration: 1000
            easing.type: Easing.InQuint
            onFinished: {
                mark.visible = false;
                mark.opacity = 0.8;
            }
        }
    }

    Row {
        id: divider
        x: 20
        y: Math.round(screen.height * 0.3)
        spacing: 6

        Repeater {
            // 60 dots of 4 and gaps of 6 reach from 20 to 614: inside the screen.
            model: 60

            Rectangle {
                width: 4
                height: 3
                radius: 1.5
                color: "#EBDCCB"
            }
        }
    }

    ListView {
        id: choiceList
        objectName: "choiceList"
        anchors.top: divider.bottom
        anchors.topMargin: 16
        anchors.bottom: bar.top
        width: 640
        clip: true
        visible: quiz.loaded && !quiz.answered
        boundsBehavior: Flickable.StopAtBounds
        model: quiz.choices
        // The five choices, one group a screen reader walks as a list.
        Accessible.role: Accessible.List
        Accessible.name: "보기"
        cacheBuffer: 2000

        delegate: QuizChoiceRow {
            id: choice
            // Hidden with the list: a choice whose list is hidden would show
            // again as its destruction takes it off the list, and with a
            // screen reader's bridge on Qt 6.4 crashes on that change.
            visible: choice.ListView.view ? choice.ListView.view.visible : false
            onClicked: (choice.ListView.view.model as QuizChoiceList).pick(choice.index)
        }
    }

    Flickable {
        id: answerArea
        objectName: "answerArea"
        anchors.top: divider.bottom
        anchors.topMargin: 30
        anchors.bottom: bar.top
        anchors.bottomMargin: 20
        x: 50
        width: 540
        clip: true
        visible: quiz.answered
        contentHeight: answer.height
        boundsBehavior: Flickable.StopAtBounds

        StyledLabel {
            id: answer
            objectName: "answerText"
            width: 540
            styleName: "contentsLabelFormat"
            text: quiz.answerText
            // The mark fades: the answer tells a screen reader whether the pick was right.
            Accessible.name: Theme.spokenText(quiz.verdictText + ". " + quiz.answerText)
        }
    }

    Rectangle {
        id: bar
        anchors.bottom: parent.bottom
        width: 640
        height: 110
        color: Theme.accentColor

        QuizBarButton {
            objectName: "btnCheck"
            anchors.fill: parent
            visible: !quiz.answered
            text: quiz.checkLabel
            onClicked: quiz.pressCheck()
        }

        QuizBarButton {
            objectName: "btnSentence"
            width: 319
            visible: quiz.answered
            opacity: quiz.sentenceDimmed ? 0.5 : 1
            text: quiz.sentenceLabel
            onClicked: quiz.pressSentence()
        }

        Rectangle {
            objectName: "barSeparator"
            x: 319
            y: 20
            width: 2
            height: 70
            color: Theme.lightTextColor
            visible: quiz.answered
        }

        QuizBarButton {
            objectName: "btnNext"
            x: 321
            width: 319
            visible: quiz.answered
            text: quiz.nextLabel
            onClicked: quiz.pressNext()
        }
    }
}
