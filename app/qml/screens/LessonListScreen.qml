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
        title: lessons.title

        rightItems: HeaderButton {
            objectName: "lessonListClose"
            name: "닫기"
            source: Theme.asset("btnClose")
            onTapped: lessons.backKey()
        }
    }

    Image {
        id: bar
        anchors.top: header.bottom
        width: 640
        source: Theme.asset("MnTopBar")

        // The heading's words start where the rows' "Lesson N" starts: both
        // texts lead with spaces, which are of different widths in their fonts.
        TextMetrics {
            id: rowLead
            font.family: CustomTheme.lessonListTitleFormat.family
            font.pixelSize: CustomTheme.lessonListTitleFormat.size
            font.bold: CustomTheme.lessonListTitleFormat.bold
            text: headingLead.text
        }

        TextMetrics {
            id: headingLead
            font: heading.font
            text: lessons.columnHeading.match(/^ */)[0]
        }

        Text {
            id: heading
            anchors.verticalCenter: parent.verticalCenter
            x: rowLead.advanceWidth - headingLead.advanceWidth
            text: lessons.columnHeading
            Accessible.role: Accessible.StaticText
            Accessible.name: lessons.columnHeading.trim()
            font.family: Theme.boldFontFamily
            font.pixelSize: Theme.headingFontSize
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
        Accessible.role: Accessible.List
        Accessible.name: lessons.title
        // All 25 rows are made, so a screen reader meets them all.
        cacheBuffer: 25 * 130

        // A tap makes a row current (a drag does not), and the current row is
        // the choice. Setting the model makes row 0 current by itself, so the
        // choice is held off until the list is ready.
        property bool ready: false
        model: lessons.rows
        Component.onCompleted: {
            list.currentIndex = -1;
            list.ready = true;
        }
        onCurrentIndexChanged: {
            if (list.ready && list.currentIndex >= 0)
                lessons.choose(list.currentIndex, list.moving);
        }

        delegate: Item {
            id: row
            required property string text
            required property string spokenName
            required property string background
            required property int index
            objectName: "lessonRow" + row.index
            width: 640
            height: 130

            function choose() {
                // Again on the same row counts as a new choice.
                row.ListView.view.currentIndex = -1;
                row.ListView.view.currentIndex = row.index;
            }

            Accessible.role: Accessible.ListItem
            Accessible.name: row.spokenName
            Accessible.onPressAction: row.choose()
            activeFocusOnTab: true
            // Space, Enter or Return on the focused control does what a tap does.
            Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Space
            Keys.onPressed: function (event) {
                if (event.key === Qt.Key_Space || event.key === Qt.Key_Return || event.key === Qt.Key_Enter) {
                    event.accepted = true;
                    Accessible.pressAction();
                }
            }

            Image {
                anchors.fill: parent
                source: Theme.asset(row.background)
            }

            StyledLabel {
                objectName: "lessonRowText"
                anchors.verticalCenter: parent.verticalCenter
                look: CustomTheme.lessonListTitleFormat
                text: row.text
                // The row's name says it.
                Accessible.ignored: true
            }

            TapHandler {
                onTapped: row.choose()
            }
        }
    }
}
