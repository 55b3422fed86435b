import QtQuick
import Vembrik

// Every named style and themed control on one page, for screenshots and for
// checking the look by eye.
Rectangle {
    id: page

    // Light styles are drawn on the card colour; the rest on the stage.
    readonly property var textStyles: [
        { name: "listTitleLabelFormat", sample: "사과 apple", light: false },
        { name: "titleLabelFormat", sample: "사과 apple", light: false },
        { name: "midTitleLabelFormat", sample: "과일 fruit", light: false },
        { name: "pronLabelFormat", sample: "[ˈæpl] 애플", light: false },
        { name: "transLabelFormat", sample: "사과; 사과나무 an apple tree that bears fruit", light: false },
        { name: "listPronLabelFormat", sample: "[ˈæpl] 애플", light: false },
        { name: "listTransLabelFormat", sample: "사과 apple", light: false },
        { name: "lessonListLabelFormat", sample: "12", light: false },
        { name: "contentsLabelFormat", sample: "An apple a day keeps the doctor away. 하루 사과 한 개면 의사가 필요 없다.", light: false },
        { name: "quizLabelFormat", sample: "다음 중 apple의 뜻은?", light: false },
        { name: "quizTransLabelFormat", sample: "사과 apple", light: false },
        { name: "noSuchLabelFormat", sample: "기본 모양 default look", light: false }
    ]

    width: 640
    height: content.height + 40
    color: Theme.stageColor

    Column {
        id: content
        width: parent.width
        spacing: 14

        ScreenHeader {
            title: "갤러리 Gallery"
            leftItems: StyledButton {
                styleName: "icon-button"
                text: ""
            }
        }

        GallerySection {
            title: "Text styles"
        }

        Repeater {
            model: page.textStyles

            Rectangle {
                required property var modelData
                required property int index

                x: 20
                width: 600
                height: sample.height + caption.height + 18
                radius: 10
                color: modelData.light ? Theme.cardColor : "#FFF7EE"

                Text {
                    id: caption
                    x: 12
                    y: 6
                    text: parent.modelData.name
                    font.family: Theme.mainFontFamily
                    font.pixelSize: 14
                    color: parent.modelData.light ? "#CFC7BF" : Theme.greyTextColor
                }

                StyledLabel {
                    id: sample
                    objectName: parent.index === 0 ? "koreanSample" : ""
                    x: 12
                    y: caption.height + 10
                    width: look.boxWidth > 0 ? look.boxWidth : (look.wordWrap || look.horizontalAlignment !== Text.AlignLeft ? 576 : implicitWidth)
                    styleName: parent.modelData.name
                    text: parent.modelData.sample
                }
            }
        }

        GallerySection {
            title: "Shared formats"
        }

        Rectangle {
            x: 20
            width: 600
            height: formats.height + 20
            radius: 10
            color: Theme.cardColor

            Column {
                id: formats
                x: 12
                y: 10
                spacing: 6

                StyledLabel {
                    look: CustomTheme.baseFormat
                    text: "복습까지 3일 남았습니다 base"
                }
                StyledLabel {
                    look: CustomTheme.setButtonTitleFormat
                    text: "SET 1 학습하기"
                }
            }
        }

        Column {
            x: 20
            spacing: 6

            StyledLabel {
                look: CustomTheme.lessonListTitleFormat
                text: "Lesson 1 첫걸음"
            }
            StyledLabel {
                look: CustomTheme.descriptionFormatOfSize(18)
                text: "알람 설명 description 18"
            }
            StyledLabel {
                look: CustomTheme.elementFormat24
                text: "요소 element 24"
            }
            StyledLabel {
                look: CustomTheme.elementFormat40
                text: "요소 element 40"
            }
        }

        GallerySection {
            title: "Buttons"
        }

        Flow {
            x: 20
            width: 600
            spacing: 18

            StyledButton {
                styleName: "word-button"
                text: "apple tree"
            }
            StyledButton {
                styleName: "word-button"
                text: "사과"
                down: true
            }
            StyledButton {
                styleName: "dialog-button"
                text: "확   인"
                width: 180
            }
            StyledButton {
                styleName: "noSuchButton"
                text: "기본 버튼"
            }
            StyledButton {
                styleName: "noSuchButton"
                text: "눌림 pressed"
                checkable: true
                checked: true
            }
        }

        Rectangle {
            x: 20
            width: 600
            height: 110
            radius: 10
            color: Theme.accentColor

            Row {
                anchors.centerIn: parent
                spacing: 40

                StyledButton {
                    styleName: "icon-button"
                    text: "뒤로"
                }
                StyledButton {
                    styleName: "playall-button"
                    text: "전체 재생"
                }
            }
        }

        GallerySection {
            title: "Toggles, slider, page dots"
        }

        Row {
            x: 20
            spacing: 30

            StyledToggle {
                checked: true
            }
            StyledToggle {
                checked: false
            }
            StyledToggle {
                thumbStyleName: "customChildNamThumb"
                trackStyleName: "customChildNameOnTrack"
                checked: true
            }
            StyledToggle {
                thumbStyleName: "customChildNamThumb"
                trackStyleName: "customChildNameOnTrack"
            }
        }

        StyledSlider {
            x: 20
            width: 400
            value: 0.4
        }

        PageDots {
            anchors.horizontalCenter: parent.horizontalCenter
            pageCount: 4
            selectedIndex: 1
        }

        GallerySection {
            title: "List rows"
        }

        ListRow {
            styleName: "customItemRendererType0"
            text: "복습 알람"
            accessory: StyledToggle {
                checked: true
            }
        }

        ListRow {
            text: "기본 행 default row"
            selected: true
        }

        GallerySection {
            title: "Cat grades"
        }

        Row {
            x: 12
            spacing: 4

            Repeater {
                model: [1, 2, 3, 4, 5]

                Item {
                    id: cat
                    required property int modelData
                    width: 120
                    height: 120 * 380 / 420

                    Image {
                        anchors.fill: parent
                        source: Theme.asset("cat" + cat.modelData + "Bg")
                    }
                    Image {
                        anchors.fill: parent
                        source: Theme.asset("ani" + cat.modelData + "cat000")
                    }
                    Text {
                        anchors.bottom: parent.bottom
                        anchors.right: parent.right
                        anchors.margins: 4
                        text: cat.modelData
                        font.family: Theme.boldFontFamily
                        font.pixelSize: 18
                        color: Theme.darkTextColor
                    }
                }
            }
        }

        Item {
            width: 640
            height: 160

            ModalOverlay {
                anchors.fill: parent
            }
            NineSlice {
                anchors.centerIn: parent
                width: 400
                height: 120
                source: Theme.atlas("button-up-skin")
                grid: Theme.buttonGrid

                StyledLabel {
                    anchors.centerIn: parent
                    look: CustomTheme.baseFormat
                    text: "알림 alert over the overlay"
                }
            }
        }
    }
}
