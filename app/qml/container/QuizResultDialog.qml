import QtQuick
import Vembrik

// The quiz's result: the cat, the score in large orange type, the comment and
// one confirm button.
PopUpPanel {
    id: dialog
    objectName: "quizResultDialog"

    required property QuizResultDialogBackend popUp

    implicitHeight: 610
    title: "테스트완료"

    Image {
        id: cat
        anchors.horizontalCenter: parent.horizontalCenter
        y: 110
        source: Theme.asset("PuCatTest")
    }

    Text {
        id: score
        objectName: "quizResultScore"
        anchors.horizontalCenter: parent.horizontalCenter
        y: cat.y + cat.height + 4
        text: dialog.popUp.scoreText
        Accessible.role: Accessible.StaticText
        Accessible.name: score.text
        font.family: Theme.boldFontFamily
        font.pixelSize: Theme.scoreFontSize
        // Orange dark enough for large bold type on the panel's cream.
        color: "#C8601A"
    }

    Text {
        id: comment
        objectName: "quizResultComment"
        anchors.horizontalCenter: parent.horizontalCenter
        y: score.y + score.height + 4
        width: 480
        text: dialog.popUp.comment
        Accessible.role: Accessible.StaticText
        Accessible.name: comment.text.trim()
        font.family: Theme.boldFontFamily
        font.pixelSize: Theme.bodyFontSize
        color: Theme.darkTextColor
        horizontalAlignment: Text.AlignHCenter
        lineHeightMode: Text.FixedHeight
        lineHeight: Theme.bodyFontSize + 10
    }

    PopUpButton {
        objectName: "quizResultConfirm"
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottom: parent.bottom
        anchors.bottomMargin: 25
        width: 480
        // A touch area of at least 85 units.
        height: 88
        grid: Qt.rect(20, 20, 20, 20)
        fontSize: Theme.headingFontSize
        labelRaise: 0
        skin: Theme.asset("PuBtnYes")
        text: "확     인"
        onClicked: dialog.popUp.pressConfirm()
    }
}
