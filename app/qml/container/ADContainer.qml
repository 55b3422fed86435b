import QtQuick
import Vembrik

// The promotion: the picture on a white card, a tap opens the store page;
// "닫 기" under the card closes it.
PopUpView {
    id: ad
    objectName: "promotion"

    required property ADContainerBackend popUp

    implicitWidth: Math.max(card.width, closeButton.width)
    implicitHeight: card.height + closeButton.anchors.topMargin + closeButton.height

    // Room for the card on the screen: the whole design height less a margin
    // above and below and the close button under it.
    readonly property int screenMargin: 30
    readonly property real maxCardHeight: RootBackend.designHeight - 2 * ad.screenMargin - closeButton.anchors.topMargin - closeButton.height
    // 510 wide with the picture's aspect ratio kept; a picture too tall for
    // that is scaled down until the card and "닫 기" fit on the screen.
    readonly property real fullHeight: ad.popUp.isComplete ? Math.max(1, Math.round(510 * ad.popUp.pictureSize.height / ad.popUp.pictureSize.width)) : 0
    readonly property bool fits: ad.fullHeight + 10 <= ad.maxCardHeight
    readonly property real shownHeight: ad.fits ? ad.fullHeight : Math.floor(ad.maxCardHeight - 10)
    readonly property real shownWidth: ad.fits ? 510 : Math.max(1, Math.round(ad.shownHeight * ad.popUp.pictureSize.width / ad.popUp.pictureSize.height))

    Rectangle {
        id: card
        objectName: "promotionCard"
        anchors.horizontalCenter: parent.horizontalCenter
        width: ad.fits ? 520 : picture.width + 10
        // The card follows the picture once it is in; until then it is hidden
        // and 70% of the design height.
        height: ad.popUp.isComplete ? picture.height + 2 * picture.y : Math.trunc(RootBackend.designHeight * 0.7)
        color: "white"
        // Drawn once into a layer and laid on the screen smoothly: at a
        // fraction of a pixel its hard edges broke into steps.
        layer.enabled: true
        layer.smooth: true
        visible: ad.popUp.isComplete

        Image {
            id: picture
            objectName: "promotionPicture"
            x: 5
            y: 5
            width: ad.shownWidth
            height: ad.shownHeight
            source: ad.popUp.pictureSource
            fillMode: Image.Stretch
            smooth: true
            mipmap: true
            // Dims while pressed; it does not shrink.
            opacity: pictureTap.pressed ? 0.6 : 1
            Accessible.name: "광고 보기"
            Accessible.role: Accessible.Link
            Accessible.onPressAction: ad.popUp.pressPicture()
            activeFocusOnTab: true
            // Space, Enter or Return on the focused control does what a tap does.
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
            Keys.onPressed: function (event) {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true;
                    Accessible.pressAction();
                }
            }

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
        activeFocusOnTab: true
        // Space, Enter or Return on the focused control does what a tap does.
        Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
        Keys.onPressed: function (event) {
            if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                event.accepted = true;
                Accessible.pressAction();
            }
        }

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
