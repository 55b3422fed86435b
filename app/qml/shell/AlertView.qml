import QtQuick
import Vembrik

// The alert the app draws where the platform has no native one: modal, above
// the spinner, answered by its buttons only. It wears the pop-ups' panel: the
// coral title band, the message in charcoal, the buttons 95 above the foot.
Item {
    id: alertView
    objectName: "alertView"
    visible: AlertPresenter.showing

    readonly property int buttonMargin: 20
    readonly property int buttonGap: 26

    // The alert takes the focus from what had it and gives it back when it
    // goes, as the pop-ups do; its panel keeps Tab to itself.
    property Item opener: null

    onVisibleChanged: {
        if (alertView.visible) {
            alertView.opener = alertView.Window.activeFocusItem;
            takeFocus.restart();
            return;
        }
        const opener = alertView.opener;
        alertView.opener = null;
        if (opener && opener.activeFocusOnTab && opener.visible && opener.enabled)
            opener.forceActiveFocus(Qt.PopupFocusReason);
    }

    // Once the buttons of the alert are made.
    Timer {
        id: takeFocus
        interval: 0
        onTriggered: {
            const first = panel.nextItemInFocusChain(true);
            if (alertView.visible && first && panel.holds(first))
                first.forceActiveFocus(Qt.PopupFocusReason);
        }
    }

    ModalOverlay {
        anchors.fill: parent
    }

    PopUpView {
        id: panel
        anchors.centerIn: parent
        width: 520
        height: Math.max(330, 95 + message.height + 20 + 95)
        // An alert: the screen reader says it as it shows.
        Accessible.role: Accessible.AlertMessage
        Accessible.name: AlertPresenter.title
        Accessible.description: AlertPresenter.message

        NineSlice {
            anchors.fill: parent
            // Asked for only once the sheet has loaded.
            source: AlertPresenter.showing ? Theme.atlas("PuBg") : ""
            grid: Qt.rect(20, 95, 471, 50)
        }

        Text {
            objectName: "alertTitle"
            width: panel.width
            height: 95
            text: AlertPresenter.title
            font.family: Theme.boldFontFamily
            font.pixelSize: Theme.popUpTitleFontSize
            color: Theme.lightTextColor
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            id: message
            objectName: "alertMessage"
            x: 30
            y: 95
            width: panel.width - 60
            height: Math.max(140, message.implicitHeight + 30)
            text: AlertPresenter.message
            font.family: Theme.boldFontFamily
            font.pixelSize: Theme.bodyFontSize
            color: Theme.darkTextColor
            lineHeightMode: Text.FixedHeight
            lineHeight: Theme.bodyFontSize + 10
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            Accessible.role: Accessible.StaticText
            Accessible.name: text
        }

        Row {
            x: alertView.buttonMargin
            y: panel.height - 95
            spacing: alertView.buttonGap

            Repeater {
                model: AlertPresenter.buttons

                PopUpButton {
                    required property string modelData
                    required property int index
                    objectName: "alertButton" + index
                    // The buttons share the row's 480 units, 26 apart.
                    width: (480 - 26 * (AlertPresenter.buttons.length - 1)) / Math.max(1, AlertPresenter.buttons.length)
                    // The first answer is the main one.
                    skin: index === 0 ? Theme.asset("PuBtnYes") : Theme.asset("PuBtnNo")
                    text: modelData
                    onClicked: AlertPresenter.answer(index)
                }
            }
        }
    }
}
