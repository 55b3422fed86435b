/*
 * Checks the text and background of lesson rows, how quiz scores reach them, and what choosing a
 * lesson or pressing back does. Each test starts with an empty temporary folder and its own
 * database, registered with Root. The tests that need a list store their data first, then call
 * initialize() on a screen and read the rows back through the model's roles. Lessons are counted
 * from 0 in code and from 1 on screen, with four to a month.
 */
#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/LessonListRenderer.h"
#include "view/screens/LessonListScreen.h"
#include "view/screens/MainScreen.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestLessonList : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<AppDB> _db;

    // Reads the text through the model role, so the tests see what a view would be given.
    static QString textOf(const LessonListScreen &screen, int row)
    {
        return screen.rows()->index(row).data(LessonListModel::TextRole).toString();
    }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        AppSettings::setStorageRoot(_dir->path());
        LocalSaveData::close();
        LocalSaveData::init();
        StudyData::reset();
        _db = std::make_unique<AppDB>();
        Root::setAppDB(_db.get());
    }
    // Pop-ups go first, since a failed test may have left one open. The database leaves Root
    // before it is destroyed, and the folder goes last.
    void cleanup()
    {
        PopUpManager::instance()->removeAll();
        Root::setAppDB(nullptr);
        _db.reset();
        LocalSaveData::close();
        _dir.reset();
    }

    void rowText_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("score");
        QTest::addColumn<QString>("text");
        const QString pad9(9, ' ');
        const QString pad27(27, ' ');
        // A score of 0 counts as none: the number is left out but the 27 spaces stay.
        QTest::addRow("no score") << 0 << 0 << pad9 + "Lesson 1" + pad27;
        QTest::addRow("scored 80") << 12 << 80 << pad9 + "Lesson 13" + pad27 + "80점";
        QTest::addRow("scored 100") << 24 << 100 << pad9 + "Lesson 25" + pad27 + "100점";
    }
    void rowText()
    {
        QFETCH(int, row);
        QFETCH(int, score);
        QFETCH(QString, text);
        QCOMPARE(LessonListRenderer::rowText(row, score), text);
    }

    // The same number gives different pictures by selection: 3 is MnListBG1 when plain and
    // StListBG4_s when selected.
    void backgrounds()
    {
        QCOMPARE(LessonListRenderer::background(0, false), QStringLiteral("MnListBG0"));
        QCOMPARE(LessonListRenderer::background(3, false), QStringLiteral("MnListBG1"));
        QCOMPARE(LessonListRenderer::background(3, true), QStringLiteral("StListBG4_s"));
    }

    void scoresFromTheQuizTable()
    {
        // Month and day give the row as month * 4 + day. So (0, 1) is row 1 and (6, 0) is row 24,
        // the last, while (6, 1) and (6, 3) would be rows 25 and 27.
        _db->insertQuizData(0, 1, 80); // lesson 2
        _db->insertQuizData(6, 1, 90); // lesson 26: beyond the course
        _db->insertQuizData(6, 3, 70); // lesson 28
        _db->insertQuizData(6, 0, 60); // lesson 25, read after the skipped rows
        _db->insertQuizData(2, 2, 0);  // lesson 11, no score
        LessonListScreen screen;
        screen.initialize();
        // The quiz rows beyond the course neither add lines nor stop the reading, as the score of
        // row 24 shows.
        QCOMPARE(screen.rows()->rowCount(), 25);
        QVERIFY(textOf(screen, 1).endsWith("80점"));
        QVERIFY(textOf(screen, 24).endsWith("60점"));
        // Ending in the padding means no score. Row 10 has a stored 0, row 0 below has no quiz
        // entry at all.
        QVERIFY(textOf(screen, 10).endsWith(QString(27, ' ')));
        QVERIFY(textOf(screen, 0).endsWith(QString(27, ' ')));
        QCOMPARE(screen.items().at(4).texture, QStringLiteral("5"));
        QVERIFY(!screen.items().at(4).isLock);
    }

    void chooseALesson()
    {
        // Set beforehand to show that the flag is already cleared before any lesson has really
        // been chosen.
        CacheSaveData::setFavorList(true);
        LessonListScreen screen;
        screen.initialize();
        QSignalSpy sent(&screen, &BaseScreen::navigate);
        screen.choose(12, true); // still scrolling: ignored
        QCOMPARE(sent.count(), 0);
        QVERIFY(!CacheSaveData::isFavorList());
        screen.choose(12);
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().at(0).toString(), MainScreen::STUDY_ROOM_SCREEN);
        QCOMPARE(StudyData::currentLesson(), 12);
        // 12 / 4 = 3, the month counted from 0.
        QCOMPARE(StudyData::currentMonth(), 3);
        QCOMPARE(LocalSaveData::latestStudyLesson(), 12);
        QCOMPARE(LocalSaveData::latestStudyMonth(), 3);
        // The chosen row changes to its selected picture, the one that background(3, true) names,
        // 3 being the month of row 12.
        QCOMPARE(screen.rows()->index(12).data(LessonListModel::BackgroundRole).toString(),
                 QStringLiteral("StListBG4_s"));
    }

    void backClosesPopUpsFirst()
    {
        LessonListScreen screen;
        QSignalSpy sent(&screen, &BaseScreen::navigate);
        (new ConfirmDialog("t", "m"))->show();
        // With a pop-up open, the first press only closes it and sends nothing; the second, with
        // none left, navigates.
        screen.backKey();
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(sent.count(), 0);
        screen.backKey();
        QCOMPARE(sent.first().at(0).toString(), MainScreen::COMPLETE);
    }
};

// The screens are used here without a window, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestLessonList)
#include "tst_lessonlist.moc"
