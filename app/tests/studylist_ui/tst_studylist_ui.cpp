/*
 * Runs the app offscreen against a loopback server and checks the study list through its rows,
 * buttons, review booking, selection mode, favourites and failed loads. Each test first calls
 * seed, which writes the settings and database the app will find, then startOnStudyRoom, which
 * copies the texts, starts server and app and waits for the study room. From there most tests go
 * on through openList, which taps a button and waits for loaded rows. The built course is shared
 * by the whole run, while the driver and its content folder belong to a single test.
 */
#include "AppDriver.h"
#include "SampleCourse.h"
#include "UiQuery.h"
#include "appdata/AppDB.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/StudyItemManager.h"
#include "utils/ProcessIndicator.h"
#include "view/renderer/StudyListModel.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyListScreen.h"

#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using M = MainScreen;

namespace {

// Times are in milliseconds. The driver's clock is fixed to this value, so a countdown such as NOW
// + 36 * HOUR gives the same text on each run.
constexpr double NOW = 1766448000000.0;
constexpr double HOUR = 3600000.0;
// Ten low bits set, one for each item of a set: 2^10 - 1 = 1023. The first item has the highest
// bit, so 992 (binary 1111100000) means items 0 to 4 are done.
constexpr int ALL = 1023;

} // namespace

using UiQuery::childNamed;
using UiQuery::copyTree;
using UiQuery::textOf;

// The study list as the learner sees it: the real app offscreen on texts the
// course builder made from the sample course, served on loopback.
class TestStudyListUi : public QObject
{
    Q_OBJECT

private:
    // Built once in initTestCase and only read afterwards. Tests rename or remove the copies under
    // the driver's content root, so one test's missing text does not reach the next.
    SampleCourse _course;
    std::unique_ptr<AppDriver> _driver;

    // Gives the expected texts of a word by parsing the built file with the app's own
    // extractStudyItem. A file that can't be opened gives an empty item, so a caller that relies
    // on it should check that the title is not empty.
    StudyItem builtText(int idxWord) const
    {
        QFile file(_course.filePath(ContentPaths::senTextPath(idxWord)));
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return StudyItemManager::extractStudyItem(QString::fromUtf8(file.readAll()));
    }

    // The store and the database as earlier runs left them.
    void seed(const QList<std::array<double, 4>> &sets, const QList<int> &favourites = {})
    {
        // All of this must happen before startApp, because the app is meant to start on this
        // state. Each entry of sets holds day, progress bits, repeat count and review time, all
        // for month 0.
        _driver->markPastFirstRun();
        LocalSaveData::init();
        LocalSaveData::setIsShowInfo(true);
        LocalSaveData::setEnableAlarm(true);
        LocalSaveData::setDidMigrate(true);
        // Closes the store after the settings are written, so the test does not keep it open while
        // the app runs.
        LocalSaveData::close();
        AppDB db;
        QVERIFY(db.isOpen());
        // Counts the progress rows that already exist and adds only the days after them, up to 16
        // for the month. With 0 present, days 0 to 15 are inserted; with 16, none are. This relies
        // on existing rows being the lowest days.
        int present = 0;
        db.selectDataAtMonth(AppDB::PROGRESS_TABLE, 0, [&](const AppDB::Rows &rows) {
            present = rows ? int(rows->size()) : 0;
        });
        for (int day = present; day < 16; ++day)
            db.insertProgressData(0, day);
        for (int s = 0; s < 4; ++s)
            db.insertQuizData(0, s, 0);
        // The values travel as doubles because the review time needs one; the day, bits and repeat
        // count are cast back to int here.
        for (const auto &set : sets)
            db.updateProgressData(0, int(set[0]), int(set[1]), int(set[2]), set[3]);
        for (int idx : favourites)
            db.insertFavorData(idx);
    }

    void startOnStudyRoom()
    {
        QVERIFY(copyTree(_course.path() + "/txt", _driver->contentRoot() + "/txt"));
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        // Screenshots at the phone's 1080 x 1920; the stage scales to fit.
        _driver->window()->resize(1080, 1920);
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // Being on the right screen is not enough: the set strip has to reach full opacity before
        // a test taps one of its buttons.
        QVERIFY(_driver->waitFor([this] {
            QQuickItem *strip = _driver->find("setStrip");
            return strip && strip->opacity() == 1;
        }));
    }

    // Reaches the C++ screen behind the view on show. Gives null when no view is found or when its
    // backend is another kind of screen, so conditions that poll during a screen change test it
    // before use.
    StudyListScreen *list() const
    {
        const QString id = _driver->currentScreen();
        QQuickItem *view = _driver->find(id);
        return view ? qobject_cast<StudyListScreen *>(view->property("backend").value<QObject *>())
                    : nullptr;
    }

    // Opens a set or My List and waits until every row is in and faded in.
    bool openList(const QString &button, const QString &id, int rows)
    {
        // Failures are returned rather than asserted here, so the caller's QVERIFY ends the test
        // itself. The warnings tell which of the waits ran out.
        if (!_driver->tap(button) || !_driver->waitForScreen(id)) {
            qWarning() << "not shown:" << id << "on show:" << _driver->currentScreen();
            return false;
        }
        if (!_driver->waitFor([&] { return list() && list()->ready(); })) {
            qWarning() << "not loaded";
            return false;
        }
        // Rows still fade in after the list reports ready; the pause lets that end before
        // screenshots and taps.
        QTest::qWait(600);
        return !ProcessIndicator::shared()->visible() && list()->rows()->rowCount() == rows;
    }

    QQuickItem *row(int position) const
    {
        return _driver->find(QStringLiteral("studyRow%1").arg(position));
    }

private slots:
    // On failure the builder's output becomes the message, and QtTest then skips the test
    // functions, which could not run without the course.
    void initTestCase() { QVERIFY2(_course.build(), qPrintable(_course.output())); }
    void init()
    {
        _driver = std::make_unique<AppDriver>();
        // Set before the app starts, so the first countdown it draws already uses the fixed time.
        _driver->setNow(NOW);
    }
    void cleanup() { _driver.reset(); }

    void setOneFromTheServedCourse()
    {
        seed({});
        startOnStudyRoom();
        QVERIFY(openList("set0", M::STUDY_LIST_SCREEN, 10));
        QCOMPARE(_driver->find("studyRows")->property("count").toInt(), 10);
        QCOMPARE(childNamed(_driver->find(M::STUDY_LIST_SCREEN), "btnBack")->isVisible(), true);
        for (int k = 0; k < 10; ++k) {
            const StudyItem expected = builtText(k);
            QVERIFY(!expected.title.isEmpty());
            QQuickItem *r = _driver->find(QStringLiteral("studyRow%1").arg(k));
            // The view may not have created an item for a row outside the visible part, so null
            // here means "scroll to it", not "missing".
            if (!r) {
                // Rows below the fold: scroll them in.
                QMetaObject::invokeMethod(_driver->find("studyRows"), "positionViewAtIndex",
                                          Q_ARG(int, k), Q_ARG(int, 0));
                QVERIFY(_driver->waitForItem(QStringLiteral("studyRow%1").arg(k)));
                r = row(k);
            }
            QCOMPARE(textOf(childNamed(r, "rowTitle")), expected.title);
            QCOMPARE(textOf(childNamed(r, "rowPron")), "[" + expected.pron + "]");
            QCOMPARE(textOf(childNamed(r, "rowTrans")), expected.trans);
        }
        QCOMPARE(textOf(childNamed(_driver->find("studyBar"), "reviewText")), QString());
        QVERIFY(!_driver->find("btnReserve"));
        QVERIFY(!_driver->find("btnCancelReview"));
        QMetaObject::invokeMethod(_driver->find("studyRows"), "positionViewAtBeginning");
        QTest::qWait(100);
        _driver->screenshot("study-list-fresh-set");

        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // Going back also empties the shared item list, so the next list does not start with this
        // set's items.
        QVERIFY(StudyData::curStudyListItems().isEmpty());
    }

    void halfStudiedSet()
    {
        seed({{2, 992, 0, 0}}); // the first five items
        startOnStudyRoom();
        QVERIFY(openList("set2", M::STUDY_LIST_SCREEN, 10));
        for (int k = 0; k < 5; ++k) {
            const QString face =
                childNamed(row(k), "rowBackground")->property("source").toUrl().toString();
            // The five done rows alternate between two faces: rows 0, 2 and 4 use StListBG0_s,
            // rows 1 and 3 use StListBG1_s.
            QCOMPARE(face, QStringLiteral("image://assets/StListBG%1_s").arg(k % 2));
        }
        _driver->screenshot("study-list-half-studied");
    }

    void bookedReviewAndItsCancel()
    {
        seed({{1, ALL, 1, NOW + 36 * HOUR}});
        startOnStudyRoom();
        QVERIFY(openList("set1", M::STUDY_LIST_SCREEN, 10));
        // 36 hours is a day and a half, and the text rounds up to 2 days.
        QCOMPARE(_driver->text("reviewText"), QStringLiteral("다음 복습까지 2일 남음"));
        QVERIFY(_driver->find("btnCancelReview"));
        QCOMPARE(_driver->find("btnPlayAll")->property("picture").toString(),
                 QStringLiteral("StBtnPlayRev_n"));
        _driver->screenshot("study-list-booked-review");
        // Every control a finger can hit: at least 85 units each way.
        for (const char *name : {"btnBack", "btnSetting", "btnCancelReview", "btnPlayAll",
                                 "btnPlaySelected", "studyRow0"}) {
            QQuickItem *control = _driver->find(name);
            QVERIFY2(control, name);
            QVERIFY2(control->width() >= 85 && control->height() >= 85, name);
        }

        QVERIFY(_driver->tap("btnCancelReview"));
        QVERIFY(_driver->waitForItem("confirmYes"));
        QTest::qWait(600); // the slide-in
        QCOMPARE(_driver->text("confirmMessage"),
                 QStringLiteral("확인을 누르시면\n복습 예약 알림이 취소됩니다."));
        QVERIFY(_driver->tap("confirmYes"));
        // The cancel button goes only after the answer is handled, so its absence marks the moment
        // when the other changes can be checked.
        QVERIFY(_driver->waitFor([&] { return !_driver->find("btnCancelReview"); }));
        QCOMPARE(_driver->text("reviewText"), QString());
        QCOMPARE(_driver->find("btnPlayAll")->property("picture").toString(),
                 QStringLiteral("StBtnPlayStu_n"));
        QCOMPARE(_driver->currentScreen(), M::STUDY_LIST_SCREEN);
        // Looks past the screen at the stored row: cancelling clears the review time but must keep
        // the ten progress bits.
        AppDB db;
        db.selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 1, [](const AppDB::Rows &rows) {
            QCOMPARE(rows->first().value("pushtime").toDouble(), 0.0);
            QCOMPARE(rows->first().value("progress").toInt(), ALL);
        });
    }

    void selectionMode()
    {
        seed({{0, 992, 0, 0}});
        startOnStudyRoom();
        QVERIFY(openList("set0", M::STUDY_LIST_SCREEN, 10));
        QVERIFY(_driver->tap("btnPlaySelected"));
        QVERIFY(!_driver->find("btnPlayAll"));
        QCOMPARE(list()->title(), QString());
        QVERIFY(_driver->tap("studyRow3"));
        QVERIFY(_driver->tap("studyRow1"));
        QVERIFY(_driver->tap("studyRow4"));
        // The selection keeps the order of the taps, 3, 1, 4, and is not sorted by row.
        QCOMPARE(StudyData::selectedItemsSEQ(), (QList<int>{3, 1, 4}));
        QCOMPARE(childNamed(row(1), "rowBackground")->property("source").toUrl().toString(),
                 QStringLiteral("image://assets/StListBG4_s"));
        _driver->screenshot("study-list-selection");

        // Back in selection mode ends the mode and stays on the list. Afterwards a tap on a row
        // opens that item again instead of selecting it.
        _driver->back();
        QVERIFY(_driver->waitFor([&] { return _driver->find("btnPlayAll"); }));
        QCOMPARE(list()->title(), QStringLiteral("Set 1"));
        QCOMPARE(_driver->currentScreen(), M::STUDY_LIST_SCREEN);
        QVERIFY(_driver->tap("studyRow2"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        QCOMPARE(StudyData::currentStudyItemSeq(), 2);
    }

    // The longest translation, pronunciation and headword of the course.
    void myListWithTheLongestTexts()
    {
        int longTrans = -1;
        int longPron = -1;
        int longTitle = -1;
        for (int idx = 0; idx < 1000; ++idx) {
            const StudyItem item = builtText(idx);
            // The test for -1 comes first, so word 0 becomes the first record and builtText is not
            // called with -1. The strict comparison keeps the earliest word when lengths are
            // equal.
            if (longTrans < 0 || item.trans.size() > builtText(longTrans).trans.size())
                longTrans = idx;
            if (longPron < 0 || item.pron.size() > builtText(longPron).pron.size())
                longPron = idx;
            if (longTitle < 0 || item.title.size() > builtText(longTitle).title.size())
                longTitle = idx;
        }
        // One word may hold two of the records; a favourite is stored once.
        QList<int> favourites;
        for (int idx : {longTrans, longPron, longTitle}) {
            if (!favourites.contains(idx))
                favourites << idx;
        }
        // A short one beside them, as a list usually has.
        favourites << 2;
        seed({}, favourites);
        startOnStudyRoom();
        const int n = int(favourites.size());
        QVERIFY(openList("btnMyList", M::FAVOR_LIST_SCREEN, n));
        QCOMPARE(list()->title(), QStringLiteral("My List"));
        QVERIFY(!_driver->find("btnReserve"));
        QCOMPARE(_driver->text("reviewText"), QString());
        for (int k = 0; k < n; ++k) {
            QQuickItem *r = row(k);
            QCOMPARE(childNamed(r, "rowBackground")->property("source").toUrl().toString(),
                     QStringLiteral("image://assets/StListBG%1_s").arg(k % 2));
            QQuickItem *title = childNamed(r, "rowTitle");
            QQuickItem *pron = childNamed(r, "rowPron");
            QQuickItem *trans = childNamed(r, "rowTrans");
            // Inside the row, clear of the mark on the right, and of each other.
            for (QQuickItem *label : {title, pron, trans}) {
                QVERIFY(label->x() >= 0);
                QVERIFY(label->x() + label->width() <= 606);
                QVERIFY(label->y() + label->height() <= r->height());
                // All of the text shows, or it ends in an ellipsis.
                QVERIFY(label->property("contentWidth").toDouble() <= label->width() + 0.5 ||
                        label->property("truncated").toBool());
            }
            QVERIFY(pron->x() + pron->width() <= trans->x());
            // Allows up to 8 units of vertical overlap between the title's box and the
            // translation's. With the translation at y 60, the title may end at 68.
            QVERIFY(title->y() + title->height() <= trans->y() + 8);
        }
        _driver->screenshot("study-list-my-list");

        QVERIFY(_driver->tap("btnPlayAll"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        // Play all on My List selects the whole list, so the item screen gets as many entries as
        // there are favourites.
        QCOMPARE(StudyData::selectedItemsSEQ().size(), n);
    }

    // The server fails a text once: the list says it stopped, play all is
    // dimmed, and the retry button loads the rest.
    void textFailingOnceStopsTheListAndRetryLoadsTheRest()
    {
        seed({});
        startOnStudyRoom();
        const QString text = _driver->contentRoot() + "/" + ContentPaths::nagTextPath(3);
        // Renamed rather than deleted, so the same file can be put back for the retry. It must be
        // gone before the tap that starts loading.
        QVERIFY(QFile::rename(text, text + ".away"));
        QVERIFY(_driver->tap("set0"));
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        // openList can't be used here: it waits for ready, and this load ends in stopped instead.
        QVERIFY(_driver->waitFor([&] { return list() && list()->stopped(); }));
        QVERIFY(_driver->waitForItem("btnRetryList"));
        QTest::qWait(600);
        // Texts load in order, so items 0, 1 and 2 are in when the text of item 3 fails.
        QCOMPARE(list()->rows()->rowCount(), 3);
        QVERIFY(_driver->find("listStopped")->isVisible());
        QCOMPARE(_driver->text("listStopped"), StudyListScreen::STOPPED_TEXT);
        QVERIFY(!_driver->find("btnPlayAll")->isEnabled());
        QVERIFY(_driver->find("btnPlayAll")->opacity() < 1);
        _driver->screenshot("study-list-stopped");

        QVERIFY(QFile::rename(text + ".away", text));
        QVERIFY(_driver->tap("btnRetryList"));
        QVERIFY(_driver->waitFor([&] { return list()->ready(); }));
        QCOMPARE(list()->rows()->rowCount(), 10);
        QVERIFY(!list()->stopped());
        // Both outcomes are fine: the message item may be gone altogether or merely hidden.
        QVERIFY(!_driver->find("listStopped") || !_driver->find("listStopped")->isVisible());
        QVERIFY(_driver->find("btnPlayAll")->isEnabled());
        QTest::qWait(600);
        _driver->screenshot("study-list-retried");
        QVERIFY(_driver->tap("btnPlayAll"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
    }

    void missingTextStopsTheListAndItsBackButtonLeaves()
    {
        seed({});
        startOnStudyRoom();
        QVERIFY(QFile::remove(_driver->contentRoot() + "/" + ContentPaths::senTextPath(3)));
        QVERIFY(_driver->tap("set0"));
        QVERIFY(_driver->waitFor([&] { return _driver->currentScreen() == M::STUDY_LIST_SCREEN; }));
        QVERIFY(_driver->waitForItem("studyRow2"));
        // Gives a fourth row time to appear, so that the check for its absence below means
        // something.
        QTest::qWait(300);
        QVERIFY(!_driver->find("studyRow3"));
        QVERIFY(!list()->ready());
        // No spinner over the list: the header's own back button takes the tap.
        QVERIFY(_driver->waitFor([&] { return !_driver->find("spinner"); }));
        QVERIFY(_driver->tap("btnBack"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
    }
};

// Creates the GUI application object that the window needs, then runs the private slots as tests.
QTEST_MAIN(TestStudyListUi)
#include "tst_studylist_ui.moc"
