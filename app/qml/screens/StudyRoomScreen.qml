pragma ComponentBehavior: Bound

import QtQuick
import Vembrik

// The hub: the lesson's four sets, paging through the lessons, the cat of the
// attendance grade, the review notice and the quiz button.
ScreenView {
    id: screen

    backend: room
    // Between the notice's band and the lesson bar.
    toastY: (notice.y + notice.height + 9 + bar.y) / 2

    StudyRoomScreenBackend {
        id: room
        onScrollRequested: function (page) {
            strip.scrollTo(page);
        }
    }

    // Loops move only while the room is what the learner looks at: on show,
    // with no pop-up, spinner or alert over it.
    readonly property bool inView: screen.visible && PopUpManager.count === 0 && !SpinnerPresenter.visible && !AlertPresenter.showing
    // The room's one frame clock at the cat's 16 frames a second: the cat and
    // the glows step together, so an idle room draws 16 frames a second and
    // none while it is out of view.
    property int tick: 0

    Timer {
        objectName: "roomClock"
        interval: 1000 / 16
        repeat: true
        running: screen.inView
        onTriggered: screen.tick = screen.tick + 1
    }

    // Device pixels a design unit covers, as the room's pictures count them.
    readonly property real pixelsPerUnit: background.pixelsPerUnit

    // What holds still while the room idles. Where a GPU draws (which redraws
    // the whole window every frame) it is drawn once into one texture of the
    // window's pixels, so a tick draws that texture, the cat's moving part and
    // a glow instead of every picture and text of the room. The software
    // renderer redraws only what changed, and would redraw a layer whole.
    // Nothing in here may change with the clock.
    Item {
        id: still
        objectName: "roomStill"
        anchors.fill: parent
        layer.enabled: GraphicsInfo.api !== GraphicsInfo.Software
        layer.smooth: false
        layer.textureSize: still.pixels
        // Drawn opaque: it covers the window, so nothing beneath it is drawn
        // and it is copied, not blended.
        layer.effect: ShaderEffect {
            property var source
            blending: false
        }

        // Whole pixels, as the window has them.
        readonly property var pixels: Qt.size(Math.round(still.width * screen.pixelsPerUnit), Math.round(still.height * screen.pixelsPerUnit))

        PixelImage {
            id: background
            objectName: "roomBackground"
            anchors.fill: parent
            source: Theme.asset("studyBg")
            fillMode: Image.PreserveAspectCrop
        }

        ScreenHeader {
            id: header
            z: 2
            title: "Study Room"

            leftItems: HeaderButton {
                objectName: "btnLessonList"
                name: "레슨 목록"
                source: Theme.asset("btnLessonList")
                onTapped: room.pressLessonList()
            }

            rightItems: HeaderButton {
                objectName: "btnSetting"
                name: "설정"
                source: Theme.asset("btnSetting")
                onTapped: room.pressSettings()
            }
        }

        Image {
            objectName: "btnMyList"
            anchors.right: parent.right
            anchors.rightMargin: 16
            anchors.top: header.bottom
            anchors.topMargin: 18
            source: myListTap.pressed ? Theme.asset("btnMyList_s") : Theme.asset("btnMyList_n")

            TapArea {
                id: myListTap
                name: "My List"
                onActivated: room.pressMyList()
            }
        }

        // The cat of the attendance grade; what moves is drawn by catLoop,
        // above the still part.
        Item {
            id: cat
            objectName: "cat"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: header.bottom
            anchors.topMargin: 90
            width: 420
            height: 380
            scale: catTap.pressed ? 0.99 : 1

            // Backdrop and cat as they hold still, drawn once with the rest.
            FrameLoop {
                objectName: "catStill"
                anchors.fill: parent
                part: FrameLoop.Still
                pixelsPerUnit: screen.pixelsPerUnit
                backdrop: room.catBackdropPicture
                frames: room.catFramePictures
            }

            TapArea {
                id: catTap
                name: room.catName
                onActivated: room.pressCat()
            }
        }

        // White on the pale backdrop needs a deep coral band behind it to be read.
        Rectangle {
            anchors.centerIn: notice
            width: Math.min(600, notice.paintedWidth + 44)
            height: notice.paintedHeight + 18
            radius: height / 2
            color: Theme.deepAccentColor
            visible: notice.text.length > 0
        }

        StyledLabel {
            id: notice
            objectName: "notice"
            anchors.horizontalCenter: parent.horizontalCenter
            anchors.top: cat.bottom
            anchors.topMargin: 24
            width: 540
            look: CustomTheme.baseFormat
            lineHeight: metrics.height + 3
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            text: room.noticeText

            FontMetrics {
                id: metrics
                font.family: Theme.boldFontFamily
                font.pixelSize: Theme.noticeFontSize
            }
        }

        Image {
            id: bar
            y: strip.y - height - 14
            width: 640
            source: Theme.asset("studyBar")

            StyledLabel {
                id: lessonLabel
                objectName: "lessonLabel"
                anchors.centerIn: parent
                text: room.lessonLabel
                font.family: Theme.boldFontFamily
                font.pixelSize: Theme.titleFontSize
                color: "white"
                Behavior on opacity {
                    NumberAnimation {
                        duration: 300
                    }
                }
            }

            Image {
                objectName: "btnPrevious"
                anchors.verticalCenter: parent.verticalCenter
                x: 10
                scale: previousTap.pressed ? 0.98 : 1
                source: Theme.asset("btnLeft_n")

                TapArea {
                    id: previousTap
                    name: "이전 레슨"
                    onActivated: room.pagePrevious()
                }
            }

            Image {
                objectName: "btnNext"
                anchors.verticalCenter: parent.verticalCenter
                anchors.right: parent.right
                anchors.rightMargin: 10
                scale: nextTap.pressed ? 0.98 : 1
                source: Theme.asset("btnRight_n")

                TapArea {
                    id: nextTap
                    name: "다음 레슨"
                    onActivated: room.pageNext()
                }
            }
        }

        Image {
            id: testButton
            objectName: "btnTest"
            anchors.horizontalCenter: parent.horizontalCenter
            // The button and its score label are centred as one.
            anchors.horizontalCenterOffset: testLabel.text.length > 0 ? -(testLabel.width + testLabel.anchors.leftMargin) / 2 : 0
            y: screen.height - height - 40
            source: Theme.asset(testTap.pressed && room.testButtonPressedPicture !== "" ? room.testButtonPressedPicture : room.testButtonPicture)

            Behavior on opacity {
                NumberAnimation {
                    duration: 300
                }
            }

            Text {
                id: testLabel
                objectName: "testLabel"
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.right
                anchors.leftMargin: 12
                text: room.testButtonLabel
                Accessible.role: Accessible.StaticText
                Accessible.name: testLabel.text
                Accessible.ignored: testLabel.text === ""
                font.family: Theme.mainFontFamily
                font.pixelSize: Theme.captionFontSize
                // Beside the picture, on the pale backdrop: dark, not white.
                color: Theme.darkTextColor
            }

            TapArea {
                id: testTap
                name: room.testButtonSpokenName
                onActivated: room.pressTest()
            }
        }
    }

    // The cat's loop at 16 frames a second: a tick redraws only the part of
    // the cat that moves. It takes no touch: the cat does.
    FrameLoop {
        id: catLoop
        objectName: "catAnimation"
        part: FrameLoop.Moving
        x: cat.x
        y: cat.y
        width: cat.width
        height: cat.height
        scale: cat.scale
        pixelsPerUnit: screen.pixelsPerUnit
        backdrop: room.catBackdropPicture
        frames: room.catFramePictures
        frame: screen.tick
    }

    ListView {
        id: strip
        objectName: "setStrip"

        function scrollTo(page) {
            strip.currentIndex = page;
        }

        y: testButton.y - height - 28
        width: 640
        height: 200
        orientation: ListView.Horizontal
        snapMode: ListView.SnapOneItem
        highlightRangeMode: ListView.StrictlyEnforceRange
        highlightMoveDuration: 300
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        model: room.pages
        // A strip is at most six small pages: keep them all made, so paging
        // never waits for a page to be built.
        cacheBuffer: 640 * 6
        opacity: 0
        enabled: strip.opacity === 1
        // Controls fade to half while the strip moves.
        onMovementStarted: strip.dimControls(true)
        onMovementEnded: strip.settle()
        onCurrentIndexChanged: {
            if (!strip.moving && strip.currentIndex !== room.currentPage)
                settleTimer.restart();
        }

        function dimControls(dim) {
            lessonLabel.opacity = dim ? 0.5 : 1;
            testButton.opacity = dim ? 0.5 : 1;
        }
        function settle() {
            strip.dimControls(false);
            if (strip.currentIndex !== room.currentPage)
                room.scrollCompleted(strip.currentIndex);
        }

        Timer {
            id: settleTimer
            interval: 320
            onTriggered: strip.settle()
        }

        delegate: Item {
            id: page
            required property SetButtonModel sets
            width: 640
            height: 200

            Row {
                anchors.centerIn: parent
                spacing: 12

                Repeater {
                    model: page.sets

                    SetItem {
                        id: set
                        // Only a glowing set follows the clock: each tick would
                        // wake the bindings of every set the strip holds.
                        tick: set.item?.glow ? screen.tick : 0
                    }
                }
            }
        }

        Connections {
            target: room
            function onStripChanged() {
                strip.opacity = 0;
                strip.positionViewAtIndex(room.currentPage, ListView.Beginning);
                strip.currentIndex = room.currentPage;
                fadeIn.restart();
            }
        }

        NumberAnimation {
            id: fadeIn
            target: strip
            property: "opacity"
            to: 1
            duration: 500
        }
    }

}
