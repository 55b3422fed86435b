/*
 * Drives the study list through its public methods, with a real database and loader set against a
 * test HTTP server, a per-test storage fixture and a fake platform. A case that needs earlier
 * progress writes it to the database, then presses a set in a study room; the room is gone before
 * the list opens, so the choice travels through the static state of StudyData and CacheSaveData.
 * The list then fetches its texts word by word, and the tests press its buttons and look at the
 * navigate signal, the stored row and the notifications. Because that state is static, init and
 * cleanup must rebuild and release everything around each test.
 */
#include "ContentFixture.h"
#include "FakeBusService.h"
#include "FakeNotificationServer.h"
#include "Root.h"
#include "StorageFixture.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/AttendanceManager.h"
#include "manager/CacheRecorder.h"
#include "manager/ReviewBooking.h"
#include "manager/StudyListLoader.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "platform/api/Platform.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/fake/FakePlatform.h"
#include "utils/NotificationsHelper.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/SetItem.h"
#include "view/renderer/StudyListModel.h"
#include "view/renderer/StudyListRenderer.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyListBar.h"
#include "view/screens/StudyListScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QDateTime>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// Milliseconds since the epoch, the unit of every push time here. AppSettings is made to return
// this value, so the remaining times the bar shows do not depend on when the tests run.
constexpr double NOW = 1766448000000.0;
constexpr double SECOND = 1000;
constexpr double MINUTE = 60 * SECOND;
constexpr double HOUR = 60 * MINUTE;
constexpr double DAY = 24 * HOUR;
// Ten low bits set, one for each row of a set: 1023 = 2^10 - 1. Bit k stands for the row at
// position k, so 513 (512 + 1) means rows 9 and 0 are studied.
constexpr int ALL = 1023;

// Asks the model for the background role, as a view would, so a test sees the picture name for the
// row's current state and the screen's current mode.
QString picture(const StudyListScreen &list, int row)
{
    StudyListModel *rows = list.rows();
    return rows->data(rows->index(row), StudyListModel::BackgroundRole).toString();
}

QStringList pictures(const StudyListScreen &list)
{
    QStringList all;
    for (int i = 0; i < list.rows()->rowCount(); ++i)
        all << picture(list, i);
    return all;
}

// The screen's own loader.
const StudyListLoader *loaderOf(const StudyListScreen &list)
{
    return list.findChild<StudyListLoader *>();
}

// Gives 0 to n - 1 in order, and an empty list for 0. It serves both as positions in a list and as
// word indexes, since set d holds the words from 10 * d to 10 * d + 9.
QList<int> range(int n)
{
    QList<int> seq;
    for (int i = 0; i < n; ++i)
        seq << i;
    return seq;
}

} // namespace

// Holds one complete environment per test. The unique_ptr members are made in init and released in
// cleanup, and the helpers below them assume that init has run.
class TestStudyList : public QObject
{
    Q_OBJECT

private:
    // Declared first because the others may still use the storage while they go: members are
    // destroyed in reverse order, the same order cleanup follows by hand for these pointers.
    std::unique_ptr<StorageFixture> _storage;
    std::unique_ptr<AppDB> _db;
    std::unique_ptr<NetManager> _net;
    std::unique_ptr<Root> _root;
    std::unique_ptr<MainScreen> _nav;
    std::unique_ptr<ContentFixture> _content;
    // Replaced in each init by the newly installed fakes, so the recorded toasts and cancelled ids
    // start empty for every test.
    FakePlatform _fake;
    // Listens once for the whole run, while the content fixture built on it is new for each test.
    // Delays and failures set on the fixture therefore end with the test that set them.
    TestHttpServer _server;

    // Month 0 as earlier visits left it, with one set's row changed.
    void seed(int day, int progress, int repeat, double pushtime)
    {
        // The room is drawn before the row is overwritten, so its initData never acts on the
        // seeded values. The first room to see them is the one pressSet draws afterwards.
        StudyData::selectLesson(0);
        StudyRoomScreen room;
        room.initData();
        _db->updateProgressData(0, day, progress, repeat, pushtime);
    }
    // Reads the stored row of a set in month 0 straight from the test's own database, not through
    // Root. It relies on the callback running before selectDataAtDay returns, and on the row
    // existing, since it takes the first one.
    QVariantMap row(int day)
    {
        QVariantMap found;
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 0, day,
                             [&](const AppDB::Rows &rows) { found = rows->first(); });
        return found;
    }
    // The learner presses the set (month 0) in a freshly drawn study room.
    void pressSet(int day)
    {
        // Four sets make a lesson, so set 6 selects lesson 6 / 4 = 1, while setItems() is still
        // indexed by the set's number in the month.
        StudyData::selectLesson(day / 4);
        StudyRoomScreen room;
        room.initData();
        QSignalSpy sent(&room, &BaseScreen::navigate);
        room.pressSet(room.setItems().at(day));
        // A failed check returns from this helper only; the calling test carries on with its next
        // line.
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::STUDY_LIST_SCREEN);
    }
    // Stores the given word indexes as favourites and enters the list the way the learner does, so
    // that the room sets the My List flag which the list screen reads later.
    void pressMyList(const QList<int> &favourites)
    {
        for (int idx : favourites)
            _db->insertFavorData(idx);
        StudyRoomScreen room;
        room.initData();
        room.pressMyList();
    }
    // Opens the list and waits until every row is in.
    void open(StudyListScreen &list)
    {
        // The rows arrive through the event loop, so ready() cannot hold straight after
        // initialize(). The QTRY macro runs the loop while it waits, and the spinner must be gone
        // once the last row is in.
        list.initialize();
        QTRY_VERIFY(list.ready());
        QVERIFY(!ProcessIndicator::shared()->visible());
    }
    // Null when no pop-up is open or the top one is of another type. Callers ask again after each
    // press, because an answered dialog is not the one the next press opens.
    ConfirmDialog *question() const
    {
        return qobject_cast<ConfirmDialog *>(PopUpManager::instance()->top());
    }

private slots:
    void initTestCase() { QVERIFY(_server.listen()); }
    void init()
    {
        // Storage comes first, since the saved settings, the database and the caches that follow
        // are opened on top of it.
        _storage = std::make_unique<StorageFixture>();
        _server.clearRequests();
        // Set before any screen exists, so that rooms and lists both judge due times by the same
        // fixed moment.
        AppSettings::setClock([] { return NOW; });
        // Closed before it is opened again, so that no settings held from an earlier test carry
        // over into the new storage.
        LocalSaveData::close();
        LocalSaveData::init();
        StudyData::reset();
        CacheSaveData::reset();
        AttendanceManager::isAttendanceToday = false;
        ProcessIndicator::shared()->setVisible(false);
        _fake = FakePlatform::install();
        _fake.notifications->permissionGranted = true;
        _db = std::make_unique<AppDB>();
        _net = std::make_unique<NetManager>();
        // Screens reach the database and the network through Root's static pointers, which do not
        // own them. Both must be set before a screen is built and cleared before the objects die.
        Root::setAppDB(_db.get());
        Root::setNetManager(_net.get());
        _root = std::make_unique<Root>(nullptr);
        _nav = std::make_unique<MainScreen>();
        _content = std::make_unique<ContentFixture>(_server);
    }
    void cleanup()
    {
        // Pop-ups go while the screens' services are still there. Deleting them may only be
        // posted, and no event loop runs between tests, so the deferred deletions are delivered by
        // hand on the next line.
        PopUpManager::instance()->removeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _content.reset();
        _nav.reset();
        _root.reset();
        // Cleared before the two objects are destroyed, so Root never points at a dead database or
        // network manager.
        Root::setAppDB(nullptr);
        Root::setNetManager(nullptr);
        _net.reset();
        _db.reset();
        Platform::reset();
        LocalSaveData::close();
        AppSettings::setClock(nullptr);
        // Files are deleted in the background. Waiting here keeps a late deletion from running
        // against storage that is already gone, or against that of the next test.
        QVERIFY(FileManager::waitForDeletions(5000));
        _storage.reset();
    }

    // Each row gives a stored review state and the bar expected for it. The number that opens a
    // name groups rows that end in the same kind of bar: 1 counts days, 2 counts hours, 3 and 4
    // are due, 5 is under way and 6 shows no text.
    void bottomBar_data()
    {
        QTest::addColumn<double>("pushTime");
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("mask");
        QTest::addColumn<bool>("favor");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<QString>("playAll");
        QTest::addColumn<bool>("reserve");
        const QString review = StudyListBar::PLAY_REVIEW;
        const QString study = StudyListBar::PLAY_STUDY;

        // Above one day the text shows the whole days left plus one: 36 h is 1 whole day, shown as
        // 2.
        QTest::addRow("1: booked in 36 h") << NOW + 36 * HOUR << 1 << ALL << false
                                           << "다음 복습까지 2일 남음" << true << review << false;
        QTest::addRow("1: one day and 1 ms") << NOW + DAY + 1 << 1 << ALL << false
                                             << "다음 복습까지 2일 남음" << true << review << false;
        // Thirty exact days show as 31, which tells whole days plus one apart from plain rounding
        // up, as that would give 30.
        QTest::addRow("1: thirty days") << NOW + 30 * DAY << 3 << ALL << false
                                        << "다음 복습까지 31일 남음" << true << review << false;
        // The border belongs to the clock form: exactly 24 h reads 24:00, and a single millisecond
        // more, in the row above, already reads as 2 days.
        QTest::addRow("2: exactly one day")
            << NOW + DAY << 1 << ALL << false << "다음 복습까지 24:00 남음" << true << review
            << false;
        // Seconds are dropped, not rounded, so 5 h 30 min 59 s stays at 05:30 and 59 s reads 00:00
        // while the review still counts as booked.
        QTest::addRow("2: 5 h 30 min 59 s")
            << NOW + 5 * HOUR + 30 * MINUTE + 59 * SECOND << 1 << ALL << false
            << "다음 복습까지 05:30 남음" << true << review << false;
        QTest::addRow("2: under a minute") << NOW + 59 * SECOND << 1 << ALL << false
                                           << "다음 복습까지 00:00 남음" << true << review << false;
        QTest::addRow("3: passed")
            << NOW - HOUR << 1 << 0 << false << "복습하실 시간입니다" << false << review << false;
        // A push time equal to now is already due. The cancel button goes at that same moment,
        // since there is no longer a future reminder to call off.
        QTest::addRow("3: due this very moment")
            << NOW << 2 << ALL << false << "복습하실 시간입니다" << false << review << false;
        // With no push time but a repeat count of 1, an empty mask still means a review that waits
        // to be done, so it reads as due.
        QTest::addRow("4: review begun, nothing done")
            << 0.0 << 1 << 0 << false << "복습하실 시간입니다" << false << review << false;
        // 896 = 512 + 256 + 128, so rows 7, 8 and 9 are done. Once a review has some progress the
        // text asks to finish it and the button turns from review to study.
        QTest::addRow("5: review with progress")
            << 0.0 << 2 << 896 << false << "복습을 완료하세요!" << false << study << false;
        // Reserving is offered only for a full mask without a booking, whatever the repeat count:
        // compare the rows below with masks 0 and 3.
        QTest::addRow("6: fresh set finished, no booking")
            << 0.0 << 0 << ALL << false << "" << false << study << true;
        QTest::addRow("6: review finished, no booking")
            << 0.0 << 1 << ALL << false << "" << false << study << true;
        QTest::addRow("6: untouched set")
            << -1.0 << 0 << 0 << false << "" << false << study << false;
        QTest::addRow("6: set begun") << 0.0 << 0 << 3 << false << "" << false << study << false;
        // The favourites flag outweighs the review state. The same push time and repeat count give
        // a countdown and a cancel button in the first row of this table.
        QTest::addRow("My List over a booked set") << NOW + 36 * HOUR << 1 << StudyListBar::NO_MASK
                                                   << true << "" << false << study << false;
        QTest::addRow("My List over a set under review")
            << 0.0 << 2 << StudyListBar::NO_MASK << true << "" << false << study << false;
    }
    void bottomBar()
    {
        QFETCH(double, pushTime);
        QFETCH(int, repeat);
        QFETCH(int, mask);
        QFETCH(bool, favor);
        QFETCH(QString, text);
        QFETCH(bool, cancel);
        QFETCH(QString, playAll);
        QFETCH(bool, reserve);
        // The current time is passed in, so the function is tested without a screen, a database or
        // the clock that init sets.
        const StudyListBar bar = StudyListBar::fromReviewState(pushTime, repeat, mask, favor, NOW);
        QCOMPARE(bar.reviewText, text);
        QCOMPARE(bar.cancelVisible, cancel);
        QCOMPARE(bar.playAllPicture, playAll);
        QCOMPARE(bar.reserveVisible, reserve);
    }

    // Covers the choice of row picture. In normal mode parity picks 0 or 1 and study picks _s or
    // _n; in selection mode being selected comes first, then being studied, and parity counts only
    // for what is left.
    void rowPictures_data()
    {
        QTest::addColumn<bool>("selection");
        QTest::addColumn<int>("position");
        QTest::addColumn<bool>("complete");
        QTest::addColumn<bool>("selected");
        QTest::addColumn<QString>("picture");
        QTest::addRow("normal, even, not studied") << false << 0 << false << false << "StListBG0_n";
        QTest::addRow("normal, odd, not studied") << false << 3 << false << false << "StListBG1_n";
        QTest::addRow("normal, even, studied") << false << 8 << true << false << "StListBG0_s";
        QTest::addRow("normal, odd, studied") << false << 1 << true << false << "StListBG1_s";
        QTest::addRow("selection, selected") << true << 5 << false << true << "StListBG4_s";
        // Selected wins over studied: without the tap this row would get StListBG_Full.
        QTest::addRow("selection, selected, studied") << true << 2 << true << true << "StListBG4_s";
        QTest::addRow("selection, even, not studied")
            << true << 4 << false << false << "StListBG_Empty_0";
        QTest::addRow("selection, odd, not studied")
            << true << 7 << false << false << "StListBG_Empty_1";
        // A studied row has a single picture in selection mode, so position plays no part in it.
        QTest::addRow("selection, studied") << true << 6 << true << false << "StListBG_Full";
    }
    void rowPictures()
    {
        QFETCH(bool, selection);
        QFETCH(int, position);
        QFETCH(bool, complete);
        QFETCH(bool, selected);
        QFETCH(QString, picture);
        QCOMPARE(StudyListRenderer::background(selection, position, complete, selected), picture);
    }

    void pronunciationLabel()
    {
        QCOMPARE(StudyListRenderer::pronLabel(QStringLiteral("həˈloʊ")),
                 QStringLiteral("[həˈloʊ]"));
        // An empty pronunciation stays empty and does not become a bare pair of brackets.
        QCOMPARE(StudyListRenderer::pronLabel(QString()), QString());
    }

    void setLoadsRowByRowAndCachesTexts()
    {
        seed(1, 513, 0, 0); // items 0 and 9 studied
        // A value the list must overwrite: set 1 belongs to lesson 1 / 4 = 0, so opening it has to
        // turn the 7 into 0.
        LocalSaveData::setLatestStudyLesson(7);
        pressSet(1);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        QList<int> shownWhen; // rows on show each time one is added
        // Connected before initialize(), so the very first insertion is recorded as well.
        connect(list.rows(), &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int first) { shownWhen << first; });
        list.initialize();
        QCOMPARE(list.title(), QStringLiteral("Set 2"));
        QCOMPARE(LocalSaveData::latestStudyLesson(), 0);
        QVERIFY(ProcessIndicator::shared()->visible());
        QVERIFY(!list.ready());
        // Neither press may navigate, now or later: the count of sent signals is still 0 after
        // loading has ended.
        list.pressRow(0); // not before every row is in
        list.pressPlayAll();
        QTRY_VERIFY(list.ready());
        QCOMPARE(sent.size(), 0);
        QVERIFY(!ProcessIndicator::shared()->visible());
        // The indexes 0 to 9, each once and in order, show that rows are appended one at a time
        // and not in one block or a mixed order.
        QCOMPARE(shownWhen, range(10));

        QCOMPARE(list.rows()->rowCount(), 10);
        StudyListModel *rows = list.rows();
        for (int k = 0; k < 10; ++k) {
            const QModelIndex at = rows->index(k);
            QCOMPARE(rows->data(at, StudyListModel::TitleRole).toString(),
                     QStringLiteral("Word%1 ").arg(10 + k));
            QCOMPARE(rows->data(at, StudyListModel::PronRole).toString(),
                     QStringLiteral("[sen-pron%1]").arg(10 + k));
            QCOMPARE(rows->data(at, StudyListModel::TransRole).toString(),
                     QStringLiteral("번역%1").arg(10 + k));
        }
        // Mask 513 marks positions 0 and 9, so only the first and last pictures end in _s, while
        // parity alternates over all ten.
        QCOMPARE(pictures(list),
                 QStringList({"StListBG0_s", "StListBG1_n", "StListBG0_n", "StListBG1_n",
                              "StListBG0_n", "StListBG1_n", "StListBG0_n", "StListBG1_n",
                              "StListBG0_n", "StListBG1_s"}));
        QCOMPARE(StudyData::curStudyListItems().size(), 10);
        QCOMPARE(list.reviewText(), QString());
        QVERIFY(!list.reserveVisible());
        // Ten words with two texts each, a nag text and a sentence text. Only the nag texts are
        // entered in the recorder checked next, hence 10 there.
        QCOMPARE(_content->textRequests(), 20);
        QCOMPARE(CacheRecorder::list(CacheRecorder::Kind::NagText).size(), 10);

        // Back to the room, then the same set again: all from storage.
        list.backKey();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::COMPLETE);
        // Leaving with back empties the shared items. Leaving for the pager keeps them, as the row
        // tap test checks.
        QVERIFY(StudyData::curStudyListItems().isEmpty());
        list.dispose();
        pressSet(1);
        StudyListScreen again;
        open(again);
        QCOMPARE(again.rows()->rowCount(), 10);
        // The count has not moved since the first visit, so the second one made no text request at
        // all.
        QCOMPARE(_content->textRequests(), 20);
    }

    void nagTextCacheEvictsAtTheFortyFirstWord()
    {
        // Four sets of ten words fill the recorder with words 0 to 39, oldest first, and nothing
        // is evicted yet.
        for (int day = 0; day < 4; ++day) {
            pressSet(day);
            StudyListScreen list;
            open(list);
            list.backKey();
            list.dispose();
        }
        QCOMPARE(CacheRecorder::list(CacheRecorder::Kind::NagText), range(40));
        QVERIFY(_storage->exists(ContentPaths::nagTextPath(0)));

        // Slow answers, so the next word cannot arrive (and evict word 1) while
        // the first row's eviction is checked.
        _content->delayMs = 150;
        pressSet(4);
        StudyListScreen fifth;
        // Counts insertions from before loading starts, so the wait below ends at the first row of
        // the fifth set, which is word 40.
        QSignalSpy rows(fifth.rows(), &QAbstractItemModel::rowsInserted);
        fifth.initialize();
        QTRY_COMPARE(rows.size(), 1);
        QVERIFY(FileManager::waitForDeletions(5000));
        // Word 40 recorded: the oldest, word 0, goes.
        QVERIFY(!_storage->exists(ContentPaths::nagTextPath(0)));
        QVERIFY(_storage->exists(ContentPaths::nagTextPath(1)));
        // Twenty texts at 150 ms each take about 3 s one after the other, so the limit is set well
        // above the default of 5 s.
        QTRY_VERIFY_WITH_TIMEOUT(fifth.ready(), 15000);
        QVERIFY(FileManager::waitForDeletions(5000));
        // Words 40 to 49 pushed out words 0 to 9, which leaves 10 to 49: still forty entries,
        // still in the order they were recorded.
        QCOMPARE(CacheRecorder::list(CacheRecorder::Kind::NagText), range(50).mid(10));
        for (int idx = 0; idx < 10; ++idx) {
            QVERIFY(!_storage->exists(ContentPaths::nagTextPath(idx)));
            QVERIFY(_storage->exists(ContentPaths::senTextPath(idx))); // never evicted
        }
    }

    void backWhileLoadingLeavesAndDropsTheRest()
    {
        // Slows each answer so that the list is sure to be mid-load when two rows are in and the
        // back key is pressed.
        _content->delayMs = 60;
        pressSet(0);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        list.initialize();
        QTRY_COMPARE(list.rows()->rowCount(), 2);
        QVERIFY(ProcessIndicator::shared()->visible());
        list.backKey(); // the key works under the spinner
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::COMPLETE);
        QVERIFY(loaderOf(list)->loadCanceled());
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(StudyData::curStudyListItems().isEmpty());
        list.dispose();
        const int requested = _content->textRequests();
        // Over six times the answer delay, long enough for a load that had gone on to add rows or
        // send more requests.
        QTest::qWait(400);
        QCOMPARE(list.rows()->rowCount(), 2);
        QVERIFY(_content->textRequests() <= requested + 1); // the one in flight
        QVERIFY(StudyData::curStudyListItems().isEmpty());
        QVERIFY(!ProcessIndicator::shared()->visible());
    }

    void aListOpenedAfterALeftOneLoadsAlone()
    {
        // Keeps a text of the first list in flight while it is left and the second one starts.
        _content->delayMs = 40;
        pressSet(0);
        StudyListScreen first;
        first.initialize();
        QTRY_COMPARE(first.rows()->rowCount(), 1);
        first.backKey();
        first.dispose();
        QVERIFY(loaderOf(first)->loadCanceled());
        // The next list loads while the first one's text is in flight; the
        // first stays cancelled.
        pressSet(1);
        StudyListScreen second;
        second.initialize();
        // Cancelling belongs to each loader by itself: starting the second list must neither
        // inherit the first one's cancelled state nor clear it.
        QVERIFY(!loaderOf(second)->loadCanceled());
        QVERIFY(loaderOf(first)->loadCanceled());
        QTRY_VERIFY_WITH_TIMEOUT(second.ready(), 8000);
        QCOMPARE(first.rows()->rowCount(), 1);
        // Ten items that begin with word 10 mean the late answer for set 0 added nothing to the
        // shared list, which the second screen now fills.
        QCOMPARE(StudyData::curStudyListItems().size(), 10);
        QCOMPARE(StudyData::curStudyListItems().first().idxWord, 10);
    }

    // The truncated case answers with status 200 but a cut body, so a good status alone must not
    // count as success.
    void failingTextStopsTheList_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("truncated");
        QTest::addRow("404") << 404 << false;
        QTest::addRow("500") << 500 << false;
        QTest::addRow("truncated body") << 200 << true;
    }
    void failingTextStopsTheList()
    {
        QFETCH(int, status);
        QFETCH(bool, truncated);
        TestHttpServer::Response broken{status, "partial"};
        if (truncated)
            broken.mode = TestHttpServer::Mode::Truncate;
        // Word 13 is the fourth row of set 1. Words 10, 11 and 12 get in before it, which is why
        // three rows are expected.
        _content->broken.insert(13, broken);
        pressSet(1);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        list.initialize();
        QTRY_COMPARE(_fake.toast->texts, QStringList{FileManager::NETWORK_TOAST});
        // Gives the loader time to go past the failed word if it were going to; the row count must
        // still be 3 afterwards.
        QTest::qWait(100);
        QCOMPARE(list.rows()->rowCount(), 3);
        QVERIFY(!list.ready());
        // The list stops at that row; no spinner holds the screen's own buttons.
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(!_storage->exists(ContentPaths::nagTextPath(13)));
        QVERIFY(StudyData::curStudyListItems().isEmpty());
        list.backKey();
        QCOMPARE(sent.size(), 1);
        QVERIFY(!ProcessIndicator::shared()->visible());
        list.dispose();

        // Nothing was kept of it: the next visit asks again and gets it.
        _content->broken.clear();
        // Counted after the failure, so the requests of the first visit do not matter. Words 10 to
        // 12 now come from storage, which leaves 7 words * 2 texts = 14.
        const int before = _content->textRequests();
        pressSet(1);
        StudyListScreen again;
        open(again);
        QCOMPARE(again.rows()->rowCount(), 10);
        QCOMPARE(_content->textRequests(), before + 14); // words 13 to 19, two texts each
    }

    // The server fails a text once: the list says it stopped, and retry goes
    // on from that text without asking again for the rows already in.
    void retryLoadsTheRest_data()
    {
        QTest::addColumn<bool>("sentenceOnly");
        QTest::addRow("nag text fails") << false;
        QTest::addRow("sentence text fails") << true;
    }
    void retryLoadsTheRest()
    {
        // Decides which of word 13's two texts fails. When it is the sentence, the nag text has
        // already arrived and been kept.
        QFETCH(bool, sentenceOnly);
        if (sentenceOnly)
            _content->missingSentences.insert(13);
        else
            _content->missing.insert(13);
        pressSet(1);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        list.initialize();
        // Right after initialize() the load is running, so stopped() must mean a failure and not
        // merely that the list is not ready.
        QVERIFY(!list.stopped());
        QTRY_VERIFY(list.stopped());
        QCOMPARE(list.rows()->rowCount(), 3);
        QVERIFY(!list.ready());
        QVERIFY(!ProcessIndicator::shared()->visible());
        // Play all does nothing on a stopped list.
        list.pressPlayAll();
        QCOMPARE(sent.size(), 0);

        _content->missing.clear();
        _content->missingSentences.clear();
        // Taken after the content is whole again and before the retry, so the difference is
        // exactly what the retry asked for.
        const int before = _content->textRequests();
        list.pressRetry();
        QVERIFY(!list.stopped());
        QVERIFY(ProcessIndicator::shared()->visible());
        QTRY_VERIFY(list.ready());
        QVERIFY(!list.stopped());
        QVERIFY(!ProcessIndicator::shared()->visible());
        QCOMPARE(list.rows()->rowCount(), 10);
        QCOMPARE(StudyData::curStudyListItems().size(), 10);
        // Rows in before the stop must be neither lost nor added twice: the shared items run from
        // word 10 to word 19 without a gap.
        for (int k = 0; k < 10; ++k)
            QCOMPARE(StudyData::curStudyListItems().at(k).idxWord, 10 + k);
        QVERIFY(StudyData::curStudyListItems().at(3).sentenceText.contains("Sentence 13."));
        // Words 13 to 19, two texts each; less the nag text of 13 when it came.
        QCOMPARE(_content->textRequests(), before + 14 - (sentenceOnly ? 1 : 0));
        list.pressPlayAll();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::STUDY_ITEM_SCREEN);
    }

    void retryOnlyAfterAStop()
    {
        pressSet(1);
        StudyListScreen list;
        open(list);
        const int before = _content->textRequests();
        // On a list that is already complete the press must do nothing. The short wait gives a
        // wrongly started request time to show up in the count.
        list.pressRetry();
        QTest::qWait(100);
        QCOMPARE(_content->textRequests(), before);
        QCOMPARE(list.rows()->rowCount(), 10);
        QVERIFY(!ProcessIndicator::shared()->visible());
    }

    void selectionKeepsTheOrderOfTaps()
    {
        seed(1, 513, 0, 0);
        pressSet(1);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        // The same button has two jobs: the first press enters selection mode, and a press within
        // it plays what is selected.
        list.pressPlaySelected();
        QCOMPARE(list.mode(), StudyListScreen::MODE_MULTI_SEL);
        QCOMPARE(list.title(), QString());
        QCOMPARE(list.backLabel(), QStringLiteral(" 선택 취소"));
        QVERIFY(!list.playAllVisible());
        QCOMPARE(pictures(list).mid(0, 3),
                 QStringList({"StListBG_Full", "StListBG_Empty_1", "StListBG_Empty_0"}));
        // With nothing selected the press only shows a toast; the list stays in selection mode,
        // ready for the taps that follow.
        list.pressPlaySelected();
        QCOMPARE(_fake.toast->texts, QStringList{"선택된 단어가 없습니다."});
        QCOMPARE(sent.size(), 0);

        // The second tap on 2 takes it out again, so 5, 2, 7, 2, 0 leaves 5, 7, 0, and play starts
        // from the first tap that remains, 5.
        for (int position : {5, 2, 7, 2, 0})
            list.pressRow(position);
        QCOMPARE(StudyData::selectedItemsSEQ(), (QList<int>{5, 7, 0}));
        QCOMPARE(StudyData::currentStudyItemSeq(), 5);
        QCOMPARE(picture(list, 5), QStringLiteral("StListBG4_s"));
        // Row 0 is studied by mask 513 and showed StListBG_Full before the tap; being selected
        // overrides that.
        QCOMPARE(picture(list, 0), QStringLiteral("StListBG4_s"));
        QCOMPARE(picture(list, 2), QStringLiteral("StListBG_Empty_0"));

        // The back key leaves selection mode and stays.
        list.backKey();
        QCOMPARE(sent.size(), 0);
        QCOMPARE(list.mode(), StudyListScreen::MODE_SHOW_STUDY);
        QCOMPARE(list.title(), QStringLiteral("Set 2"));
        QCOMPARE(list.backLabel(), QString());
        QVERIFY(list.playAllVisible());
        // The old pictures return with the mode: row 5 is odd and not studied, row 0 is even and
        // studied.
        QCOMPARE(picture(list, 5), QStringLiteral("StListBG1_n"));
        QCOMPARE(picture(list, 0), QStringLiteral("StListBG0_s"));

        // Selection starts empty again.
        list.pressPlaySelected();
        // Tapped from high to low on purpose: a sorted selection would give 3, 9 and start at 3,
        // while the expected one is 9, 3 and starts at 9.
        for (int position : {9, 3})
            list.pressRow(position);
        list.pressPlaySelected();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::STUDY_ITEM_SCREEN);
        QCOMPARE(StudyData::selectedItemsSEQ(), (QList<int>{9, 3}));
        QCOMPARE(StudyData::currentStudyItemSeq(), 9);
        QVERIFY(CacheSaveData::isAutoPlay());
        QCOMPARE(LocalSaveData::latestRepeatMode(), 1);
    }

    void rowTapOpensThePagerWithoutPlaying()
    {
        pressSet(2);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        // Set to a value other than the 1 that the play buttons store, so the check below can tell
        // that a row tap leaves the repeat mode alone.
        LocalSaveData::setLatestRepeatMode(2);
        list.pressRow(3);
        list.pressRow(4); // choices stop once one is made
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::STUDY_ITEM_SCREEN);
        // A tap does not narrow the choice: all ten rows go to the pager, and the tapped position
        // only sets where it begins.
        QCOMPARE(StudyData::selectedItemsSEQ(), range(10));
        QCOMPARE(StudyData::currentStudyItemSeq(), 3);
        QVERIFY(!CacheSaveData::isAutoPlay());
        QCOMPARE(LocalSaveData::latestRepeatMode(), 2);
        // The items must outlive the list here, since the next screen works on them.
        QCOMPARE(StudyData::curStudyListItems().size(), 10);
    }

    void playAllOnAFreshSet()
    {
        pressSet(0);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        list.pressPlayAll();
        // Nothing is booked for a fresh set, so there is nothing to confirm and no reminder to
        // cancel.
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::STUDY_ITEM_SCREEN);
        QCOMPARE(StudyData::selectedItemsSEQ(), range(10));
        QCOMPARE(StudyData::currentStudyItemSeq(), 0);
        QVERIFY(CacheSaveData::isAutoPlay());
        QCOMPARE(LocalSaveData::latestRepeatMode(), 1);
        QVERIFY(_fake.notifications->cancelledIds.isEmpty());
    }

    void playAllOnADueReviewCancelsTheReminderWithoutAQuestion()
    {
        // A finished set whose review time passed an hour ago: the due case, as opposed to the
        // booked one in the next test.
        seed(3, ALL, 1, NOW - HOUR);
        pressSet(3); // the room starts the new pass
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        QCOMPARE(list.reviewText(), StudyListBar::REVIEW_DUE);
        QCOMPARE(list.playAllPicture(), StudyListBar::PLAY_REVIEW);
        QVERIFY(!list.cancelVisible());
        // The stored mask was full, yet the first row shows as not studied, because the new pass
        // begins with empty progress.
        QCOMPARE(pictures(list).first(), QStringLiteral("StListBG0_n"));
        list.pressPlayAll();
        QCOMPARE(PopUpManager::instance()->count(), 0);
        // Reminder ids follow the set within month 0: 103 for set 3 here, 102 for set 2 and 106
        // for set 6 in other tests.
        QCOMPARE(_fake.notifications->cancelledIds, QList<int>{103});
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::STUDY_ITEM_SCREEN);
    }

    void playAllOnABookedReviewAsksFirst()
    {
        seed(2, ALL, 1, NOW + 36 * HOUR);
        pressSet(2);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        QCOMPARE(list.reviewText(), QStringLiteral("다음 복습까지 2일 남음"));
        QVERIFY(list.cancelVisible());

        list.pressPlayAll();
        QVERIFY(question());
        QCOMPARE(question()->title(), QStringLiteral("확인 메세지"));
        QCOMPARE(question()->content(),
                 QStringLiteral("확인을 누르시면 복습이 시작되며\n복습 예약 알림이 취소됩니다."));
        // Refusing must change nothing: no navigation and the same push time in the database. Play
        // all can then ask again.
        question()->pressNo();
        QCOMPARE(sent.size(), 0);
        QCOMPARE(row(2).value("pushtime").toDouble(), NOW + 36 * HOUR);

        list.pressPlayAll();
        question()->pressYes();
        QCOMPARE(_fake.notifications->cancelledIds, QList<int>{102});
        const QVariantMap stored = row(2);
        // Only the push time is cleared. Progress and repeat stay as stored, while the items in
        // memory are marked as not studied for the pass about to begin.
        QCOMPARE(stored.value("progress").toInt(), ALL);
        QCOMPARE(stored.value("repeat").toInt(), 1);
        QCOMPARE(stored.value("pushtime").toDouble(), 0.0);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::STUDY_ITEM_SCREEN);
        QVERIFY(CacheSaveData::isAutoPlay());
        QCOMPARE(StudyData::selectedItemsSEQ(), range(10));
        QCOMPARE(StudyData::currentPushTime(), 0.0);
        for (const StudyListItem &item : StudyData::curStudyListItems())
            QVERIFY(!item.isComplete);
        QVERIFY(!ProcessIndicator::shared()->visible());
    }

    // A cancel the store cannot keep keeps the reminder too: the set stays
    // booked with its reminder, not booked with none.
    void reviewCancelNotStoredKeepsTheReminder()
    {
        seed(2, ALL, 2, NOW + 5 * HOUR);
        pressSet(2);
        StudyListScreen list;
        open(list);
        // A database below a file: it can be neither read nor made.
        QVERIFY(_storage->write("blocker", "x"));
        AppDB broken(_storage->path("blocker/db.sql"));
        QCOMPARE(broken.openState(), AppDB::OpenState::Unavailable);
        // The screen finds the database through Root, so swapping the pointer makes just the write
        // fail. No check stands between the two swaps, because a failing one would return early
        // and leave Root pointing at a local that is about to die.
        Root::setAppDB(&broken);
        list.pressCancel();
        question()->pressYes();
        Root::setAppDB(_db.get());
        QVERIFY(_fake.notifications->cancelledIds.isEmpty());
        // Read through the test's own database, which the swap did not touch, so this is the
        // booking as it stood before the attempt.
        QCOMPARE(row(2).value("pushtime").toDouble(), NOW + 5 * HOUR);
        QVERIFY(!ProcessIndicator::shared()->visible());
    }

    void reviewCancelShowsRowsUnstudiedUntilTheNextOpening()
    {
        seed(2, ALL, 2, NOW + 5 * HOUR);
        pressSet(2);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        QCOMPARE(list.reviewText(), QStringLiteral("다음 복습까지 05:00 남음"));
        QCOMPARE(pictures(list).first(), QStringLiteral("StListBG0_s"));
        // Created once the list is open, so changes made while loading are not counted and the
        // single signal belongs to the cancel.
        QSignalSpy bar(&list, &StudyListScreen::barChanged);
        list.pressCancel();
        QCOMPARE(question()->content(),
                 QStringLiteral("확인을 누르시면\n복습 예약 알림이 취소됩니다."));
        question()->pressYes();
        QCOMPARE(sent.size(), 0);
        QCOMPARE(bar.size(), 1);
        QCOMPARE(list.reviewText(), QString());
        QVERIFY(!list.cancelVisible());
        QCOMPARE(list.playAllPicture(), StudyListBar::PLAY_STUDY);
        QCOMPARE(_fake.notifications->cancelledIds, QList<int>{102});
        const QVariantMap stored = row(2);
        // The full mask stays in the database although the rows on show turn to _n. That is why
        // the next opening, which reads the row afresh, shows them studied.
        QCOMPARE(stored.value("progress").toInt(), ALL);
        QCOMPARE(stored.value("repeat").toInt(), 2);
        QCOMPARE(stored.value("pushtime").toDouble(), 0.0);
        for (const QString &name : pictures(list))
            QVERIFY(name.endsWith("_n"));
        QCOMPARE(StudyData::curStudyListItems().size(), 10);
        QVERIFY(!ProcessIndicator::shared()->visible());
        list.backKey();
        list.dispose();

        pressSet(2);
        StudyListScreen again;
        open(again);
        for (const QString &name : pictures(again))
            QVERIFY(name.endsWith("_s"));
        // A full mask without a push time is the state in which a new review can be booked.
        QVERIFY(again.reserveVisible());
        QCOMPARE(again.reviewText(), QString());
    }

    // The choice offered first depends on the repeat count: 0 gives none (-1), 1 gives index 0 and
    // 2 gives index 1. Index 0 stands for a day of 86400 s, index 1 for a week of 604800 s.
    void reserveStoresTheChoice_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("preselected");
        QTest::addColumn<QList<int>>("taps");
        QTest::addColumn<bool>("closeButton");
        QTest::addColumn<double>("delay"); // seconds; -1: review time left alone
        QTest::addRow("first pass, one day") << 0 << -1 << QList<int>{0} << false << 86400.0;
        QTest::addRow("second pass, preselected week")
            << 2 << 1 << QList<int>{} << false << 604800.0;
        // Tapping the preselected choice takes it back, so confirming then books nothing.
        QTest::addRow("no choice") << 1 << 0 << QList<int>{0} << false << -1.0;
        // Closing books nothing even though a choice is preselected.
        QTest::addRow("close button") << 1 << 0 << QList<int>{} << true << -1.0;
    }
    void reserveStoresTheChoice()
    {
        QFETCH(int, repeat);
        QFETCH(int, preselected);
        QFETCH(QList<int>, taps);
        QFETCH(bool, closeButton);
        QFETCH(double, delay);
        LocalSaveData::setEnableAlarm(true);
        seed(6, ALL, repeat, 0);
        pressSet(6);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        QVERIFY(list.reserveVisible());
        list.pressReserve();
        auto *chooser = qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top());
        QVERIFY(chooser);
        QVERIFY(chooser->isSimple());
        QCOMPARE(chooser->title(), QStringLiteral("학습예약"));
        QCOMPARE(chooser->selectedIndex(), preselected);
        for (int index : taps)
            chooser->tapChoice(index);
        if (closeButton)
            chooser->pressClose();
        else
            chooser->pressConfirm();
        // The list is left in all four cases, booked or not. The back key differs: it closes the
        // chooser and stays, as a later test checks.
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::COMPLETE);
        const QVariantMap stored = row(6);
        QCOMPARE(stored.value("progress").toInt(), ALL);
        // Booking does not raise the repeat count; it writes the push time only.
        QCOMPARE(stored.value("repeat").toInt(), repeat);
        if (delay < 0) {
            QCOMPARE(stored.value("pushtime").toDouble(), 0.0);
            QVERIFY(_fake.notifications->scheduled.isEmpty());
        } else {
            // The delay column is in seconds and push times are in milliseconds, so one day gives
            // NOW + 86400 * 1000.
            QCOMPARE(stored.value("pushtime").toDouble(), NOW + delay * 1000);
            QCOMPARE(_fake.notifications->scheduled.size(), 1);
            QCOMPARE(_fake.notifications->scheduled.first().id, 106);
        }
    }

    // A booking the store cannot keep keeps no reminder either: the set shows
    // nothing booked and has nothing pending.
    void reserveNotStoredLeavesNoReminder()
    {
        LocalSaveData::setEnableAlarm(true);
        seed(6, ALL, 1, 0);
        pressSet(6);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        list.pressReserve();
        auto *chooser = qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top());
        QVERIFY(chooser);
        QCOMPARE(chooser->selectedIndex(), 0);
        // A database below a file: it can be neither read nor made.
        QVERIFY(_storage->write("blocker", "x"));
        AppDB broken(_storage->path("blocker/db.sql"));
        QCOMPARE(broken.openState(), AppDB::OpenState::Unavailable);
        // Swapped in only around the confirm, after the chooser is already open, so that opening
        // the list and the chooser still uses the working database.
        Root::setAppDB(&broken);
        chooser->pressConfirm();
        Root::setAppDB(_db.get());
        // The reminder was scheduled once and then withdrawn when the booking could not be stored:
        // the fake still logs the request, but nothing is pending.
        QCOMPARE(_fake.notifications->scheduled.size(), 1);
        QVERIFY(_fake.notifications->pending().isEmpty());
        QCOMPARE(row(6).value("pushtime").toDouble(), 0.0);
        // Told as what it is, not as a booking made.
        QCOMPARE(_fake.toast->texts, QStringList{ReviewBooking::NOT_STORED_TOAST});
        // The list leaves as it does after a booking.
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::COMPLETE);
    }

    void backClosesPopUpsFirst()
    {
        seed(6, ALL, 1, 0);
        pressSet(6);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        list.pressReserve();
        QCOMPARE(PopUpManager::instance()->count(), 1);
        // One press closes the chooser only; the list must not navigate, and the stored row stays
        // as it was.
        list.backKey();
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(sent.size(), 0);
        QCOMPARE(row(6).value("repeat").toInt(), 1);
        // The chooser can be opened again.
        list.pressReserve();
        QCOMPARE(PopUpManager::instance()->count(), 1);
    }

    void myListShowsEveryFavouriteStudied()
    {
        seed(0, ALL, 1, NOW + 36 * HOUR); // a booked set must not matter here
        // My List spans lessons, so opening it must leave this value alone, whereas opening a set
        // replaces it.
        LocalSaveData::setLatestStudyLesson(3);
        pressMyList({300, 5, 999});
        QVERIFY(CacheSaveData::isFavorList());
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        QVERIFY(list.isFavorList());
        QCOMPARE(list.title(), QStringLiteral("My List"));
        QCOMPARE(LocalSaveData::latestStudyLesson(), 3);
        // Favourites all show as studied although no progress was stored for those words, and
        // parity still alternates the pictures.
        QCOMPARE(pictures(list), QStringList({"StListBG0_s", "StListBG1_s", "StListBG0_s"}));
        // Word 999 comes last both in the order of insertion and by number, so this check holds
        // for either order.
        QCOMPARE(list.rows()->data(list.rows()->index(2), StudyListModel::IdxWordRole).toInt(),
                 999);
        QCOMPARE(list.reviewText(), QString());
        QVERIFY(!list.cancelVisible());
        QVERIFY(!list.reserveVisible());
        QCOMPARE(list.playAllPicture(), StudyListBar::PLAY_STUDY);

        list.pressPlaySelected();
        QCOMPARE(list.title(), QString());
        // The same studied state gives StListBG_Full in selection mode, so these rows look
        // different from unstudied ones there too.
        QCOMPARE(pictures(list).first(), QStringLiteral("StListBG_Full"));
        list.backKey();
        QCOMPARE(list.title(), QStringLiteral("My List"));

        list.pressPlayAll();
        // Set 0 is booked, and play all on that set would ask first. From My List it starts at
        // once and leaves the reminder alone.
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QVERIFY(_fake.notifications->cancelledIds.isEmpty());
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::STUDY_ITEM_SCREEN);
        QCOMPARE(StudyData::selectedItemsSEQ(), range(3));
    }

    void emptyMyListReturnsAtOnce()
    {
        // Sets the flag directly, without a room and without favourites, to reach the list with no
        // word to load.
        CacheSaveData::setFavorList(true);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        list.initialize();
        // The return to the room may come through the event loop after initialize(), hence the
        // wait rather than a plain check.
        QTRY_COMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::COMPLETE);
        QVERIFY(!ProcessIndicator::shared()->visible());
        QCOMPARE(_content->textRequests(), 0);
    }

    void settingsButton()
    {
        pressSet(0);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        list.pressSettings();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().first().toString(), MainScreen::SETTINGS_SCREEN);
    }

    // The reminder as the desktop delivers it, through the notification
    // server of the session bus.
    void reminderCancelledOnTheNotificationServer()
    {
        // Without a session bus there is nothing to talk to, so the test is skipped and not
        // counted as failed.
        if (!FakeBusService::busAvailable())
            QSKIP("no D-Bus session bus; run the tests under dbus-run-session");
        FakeNotificationServer server;
        FakeBusService bus;
        QVERIFY2(bus.start(FakeNotificationServer::SERVICE, FakeNotificationServer::PATH, &server),
                 qPrintable(bus.errorText()));
        PlatformServices services;
        // Takes the place of the fake notifications from init, so the checks below ask the
        // platform and the server, not _fake.
        services.notifications = new DesktopNotificationService(_storage->root());
        Platform::install(services);
        // From here on times must be built from the real clock; NOW no longer matches what the
        // screens see.
        AppSettings::setClock(nullptr); // the desktop service keeps real time
        const double now = double(QDateTime::currentMSecsSinceEpoch());

        // Booked for later: cancelling takes it off the pending list.
        seed(2, ALL, 1, now + 36 * HOUR);
        // seed writes only the database row, so the reminder has to be scheduled separately with
        // the same time, as a booking would leave both.
        Root::notiHelper()->scheduleSetReview(0, 2, 0, 0, now + 36 * HOUR);
        QCOMPARE(Platform::notifications()->pending().size(), 1);
        pressSet(2);
        {
            StudyListScreen list;
            open(list);
            list.pressCancel();
            question()->pressYes();
            QVERIFY(Platform::notifications()->pending().isEmpty());
            list.backKey();
            list.dispose();
        }

        // Due and shown: play all closes it on the server.
        const double due = double(QDateTime::currentMSecsSinceEpoch()) + 100;
        seed(3, ALL, 1, due);
        Root::notiHelper()->scheduleSetReview(0, 3, 0, 0, due);
        // Two waits with different jobs: the first until the server has been asked to show the
        // reminder, the second until the clock is past the due time, so that the room in pressSet
        // starts the review.
        QTRY_COMPARE(server.calls.size(), 1);
        QTRY_VERIFY(double(QDateTime::currentMSecsSinceEpoch()) > due);
        pressSet(3);
        StudyListScreen list;
        QSignalSpy sent(&list, &BaseScreen::navigate);
        open(list);
        QCOMPARE(list.reviewText(), StudyListBar::REVIEW_DUE);
        list.pressPlayAll();
        QCOMPARE(sent.size(), 1);
        // The close request travels over the bus and may arrive after the press returns. It must
        // carry the id the server gave to the notification it showed.
        QTRY_COMPARE(server.closeCalls, QList<uint>{server.calls.first().serverId});
    }
};

// Runs on a core application without a GUI; the event loop this provides is what the QTRY waits,
// timers and network need. The moc file is included because the Q_OBJECT class is defined in this
// source and not in a header.
QTEST_GUILESS_MAIN(TestStudyList)
#include "tst_studylist.moc"
