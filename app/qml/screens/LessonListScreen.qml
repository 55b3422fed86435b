import QtQuick
import Vembrik

// All 25 lessons with their best scores; a tap opens the study room on one.
ScreenView {
    id: screen

    backend: lessons

    LessonListScreenBackend {
        id: lessons
    }

    Rectangle {
        anchors.fill: parent
        color: Theme.cardColor
    }

    ScreenHeader {
        id: header
        title: "벰브릭 영단어"

        rightItems: HeaderButton {
            objectName: "lessonListClose"
            source: Theme.asset("btnClose")
            onTapped: lessons.backKey()
        }
    }

    Image {
        id: bar
        anchors.top: header.bottom
        width: 640
        source: Theme.asset("MnTopBar")

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: "         StudyRoom                             Test"
            font.family: Theme.boldFontFamily
            font.pixelSize: 30
            color: "white"
        }
    }

    ListView {
        id: list
        objectName: "lessonList"
        anchors.top: bar.bottom
        anchors.bottom: parent.bottom
        width: 640
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        // A tap makes a row current (a drag does not), and the current row is
        // the choice. A new model would make row 0 current by itself, so the
        // rows are swapped in by hand with the choice held off meanwhile.
        property bool swapping: false
        function showRows() {
            list.swapping = true;
            list.model = lessons.rows;
            list.currentIndex = -1;
            list.swapping = false;
        }
        Component.onCompleted: list.showRows()
        Connections {
            target: lessons
            function onRowsChanged() {
                list.showRows();
            }
        }
        onCurrentIndexChanged: {
            if (!list.swapping && list.currentIndex >= 0)
                lessons.choose(list.currentIndex, list.moving);
        }

        delegate: Item {
            id: row
            required property var modelData
            required property int index
            objectName: "lessonRow" + row.index
            width: 640
            height: 130

            Image {
                anchors.fill: parent
                source: row.modelData.background === "StListBG4_s" ? Theme.asset("StListBG4_s") : row.index % 2 === 0 ? Theme.asset("MnListBG0") : Theme.asset("MnListBG1")
            }

            StyledLabel {
                objectName: "lessonRowText"
                anchors.verticalCenter: parent.verticalCenter
                look: CustomTheme.lessonListTitleFormat
                text: row.modelData.text
            }

            TapHandler {
                onTapped: {
                    // Again on the same row counts as a new choice.
                    row.ListView.view.currentIndex = -1;
                    row.ListView.view.currentIndex = row.index;
                }
            }
        }
    }
}
