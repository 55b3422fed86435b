import QtQuick
import Vembrik

// The promotion: the picture on a white card, a tap opens the store page;
// "닫 기" under the card closes it.
Item {
    id: ad
    objectName: "promotion"

    required property ADContainerBackend popUp

    width: ad.popUp.cardWidth
    height: card.height + closeButton.anchors.topMargin + closeButton.height

    Rectangle {
        id: card
        objectName: "promotionCard"
        width: ad.popUp.cardWidth
        height: ad.popUp.cardHeight
        color: "white"
        visible: ad.popUp.isComplete

        Image {
            objectName: "promotionPicture"
            x: 5
            y: 5
            width: ad.popUp.pictureWidth
            height: ad.popUp.pictureHeight
            source: ad.popUp.pictureSource
            fillMode: Image.Stretch
            // Dims while pressed; it does not shrink.
            opacity: pictureTap.pressed ? 0.6 : 1
            Accessible.name: "광고 보기"
            Accessible.role: Accessible.Link
            Accessible.onPressAction: ad.popUp.pressPicture()

            MouseArea {
                id: pictureTap
                anchors.fill: parent
                onClicked: ad.popUp.pressPicture()
            }
        }
    }

    Item {
        id: closeButton
        objectName: "promotionClose"
        anchors.top: card.bottom
        anchors.topMargin: 15
        anchors.horizontalCenter: parent.horizontalCenter
        width: 180
        height: 45
        visible: ad.popUp.isComplete
        Accessible.name: "닫기"
        Accessible.role: Accessible.Button
        Accessible.onPressAction: ad.popUp.pressClose()

        NineSlice {
            anchors.fill: parent
            source: Theme.asset("PuBtnNo")
            grid: Qt.rect(20, 20, 37, 37)
        }

        Text {
            anchors.centerIn: parent
            text: ad.popUp.closeLabel
            font.family: Theme.boldFontFamily
            font.pixelSize: Theme.bodyFontSize
            color: "white"
        }

        // The touch area reaches beyond the 45-high button.
        MouseArea {
            anchors.centerIn: parent
            width: parent.width
            height: 88
            onClicked: ad.popUp.pressClose()
        }
    }
}
