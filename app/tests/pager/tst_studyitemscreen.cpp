// The item pager's rules with the real database file and a real dock; the
// cards' fades, which the view runs, are reported by the test.
#include "Root.h"
#include "SoundCourse.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "net/FileManager.h"
#include "net/URLCripto.h"
#include "platform/api/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/PopUpManager.h"
#include "view/container/StudyItemContainer.h"
#include "view/fx/PlayDock.h"
#include "view/renderer/RelatedWordModel.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyItemScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QElapsedTimer>
#include <QMediaPlayer>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The fixed clock time for the tests, in milliseconds. It is a whole number of seconds, so
// std::floor(NOW / 1000) gives exactly 1766448000.
constexpr double NOW = 1766448000000.0;
constexpr double DAY = 24 * 3600 * 1000.0;

// Every text is derived from idxWord, so a string alone tells which item it came from. Index 2
// gives the content "설명 ^2| 끝#rel2a,rel2b", which a card shows as "설명 2 끝" with the related words
// rel2a and rel2b.
StudyListItem makeItem(int idxWord, bool complete, bool favor)
{
    // The word ends in a space, while the media session test expects the plain title "word3", so
    // the space must be dropped on the way there.
    StudyItem nag{QStringLiteral("word%1 ").arg(idxWord), QStringLiteral("pron%1").arg(idxWord),
                  QStringLiteral("번역%1").arg(idxWord),
                  QStringLiteral("설명 ^%1| 끝#rel%1a,rel%1b").arg(idxWord)};
    StudyListItem item(idxWord, nag, complete, favor);
    item.sentenceText = QStringLiteral("Sentence %1.").arg(idxWord);
    return item;
}

// The progress mask holds ten bits with the first item highest: item 0 is 512, item 9 is 1, and
// all ten together are 1023. Only 0 to 9 are valid, since a larger item would give a negative
// shift.
int bitOf(int item)
{
    return 1 << (9 - item);
}

} // namespace

// Qt Test runs initTestCase once, then init and cleanup around each test function and each data
// row. The tests play the view's part: they call pageTurnStarted, pageTurnFinished, contentShown
// and dockShown themselves, and often emit completePlay in place of a sound reaching its end.
class TestStudyItemScreen : public QObject
{
    Q_OBJECT

private:
    // Built and started once for the whole run; init only calls use() on it again after the
    // settings were reset.
    SoundCourse _course;
    std::unique_ptr<QTemporaryDir> _dir;
    // Owned here, while Root gets only the raw pointer; cleanup therefore clears Root's pointer
    // before destroying the database.
    std::unique_ptr<AppDB> _db;
    std::unique_ptr<Root> _root;
    FakePlatform _fake;

    // Reads the stored progress row of a day in month 0. The callback fills a local that is
    // returned right after the call, so it must have run by then, and first() needs the row to
    // exist, which openSet sees to.
    QVariantMap row(int day)
    {
        QVariantMap r;
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 0, day,
                             [&](const AppDB::Rows &rows) { r = rows->first(); });
        return r;
    }

    // Set `day` of month 0 as stored, with its ten words in the study list;
    // the pager pages through seq and opens at start.
    void openSet(int day, int progress, int repeat, double pushtime, const QList<int> &seq,
                 int start)
    {
        StudyData::selectLesson(0);
        {
            StudyRoomScreen room;
            room.initData();
        }
        // The row is written between two runs of initData, each on a fresh room. The second run
        // follows the write, so the state it loads can carry the given progress, repeat count and
        // review time.
        _db->updateProgressData(0, day, progress, repeat, pushtime);
        {
            StudyRoomScreen room;
            room.initData();
        }
        StudyData::selectSet(day, day % 4, pushtime);
        // One string per item, "0" meaning not yet studied. The loop below reads ten entries, so
        // the mask must be that long.
        const QStringList mask = StudyData::getStudyProgress();
        QList<StudyListItem> items;
        for (int k = 0; k < 10; ++k)
            items.append(makeItem(StudyData::wordIndex(0, day, k), mask.at(k) != "0", false));
        // The list always holds the ten words of the day, while seq picks positions in it: {0, 1,
        // 2} gives a pager of three pages, titled for instance "2/3".
        StudyData::setStudyList(items);
        StudyData::selectItems(seq, start);
    }

    // Opens the pager as the navigator does, up to the dock in place.
    std::unique_ptr<StudyItemScreen> showPager()
    {
        // The order matters: the dock can be used after transitionCompleted, but the media session
        // accepts play only after dockShown. Tests that look at a stage in between make these
        // calls themselves.
        auto pager = std::make_unique<StudyItemScreen>();
        pager->initialize();
        pager->transitionCompleted();
        pager->dockShown();
        return pager;
    }

    // With this sequence the page number equals the position in the set, and on day 0 it equals
    // the word index as well.
    static QList<int> allItems() { return {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; }

private slots:
    void initTestCase()
    {
        // A failed check here keeps Qt Test from running any of the test functions.
        QVERIFY(_course.build(50));
        QVERIFY(_course.start());
    }
    void init()
    {
        // A new directory for each test and data row, so that no database or saved setting carries
        // over from the one before.
        _dir = std::make_unique<QTemporaryDir>();
        AppSettings::resetSettings();
        AppSettings::setStorageRoot(_dir->path());
        AppSettings::setClock([] { return NOW; });
        _course.use();
        // Closed and reopened after the storage root has changed, so that the saved data is opened
        // under the new directory and not kept from the previous one.
        LocalSaveData::close();
        LocalSaveData::init();
        // These classes keep their state in statics, which outlive a test unless they are reset
        // here.
        StudyData::reset();
        CacheSaveData::reset();
        _fake = FakePlatform::install();
        _db = std::make_unique<AppDB>();
        _root = std::make_unique<Root>(nullptr);
        Root::setAppDB(_db.get());
        FileManager::createFolders();
    }
    void cleanup()
    {
        PopUpManager::instance()->removeAll();
        // Runs the deletions queued with deleteLater now, while the database, Root and the
        // platform fakes still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        URLCripto::cancel();
        // The pointer goes before its target: were the database destroyed first, Root would be
        // left holding a dangling pointer.
        Root::setAppDB(nullptr);
        _root.reset();
        _db.reset();
        Platform::reset();
        LocalSaveData::close();
        AppSettings::setClock(nullptr);
        // Destroying the QTemporaryDir deletes the files, so this comes after the database and the
        // saved data have been closed.
        _dir.reset();
    }

    void titleAndOpeningPage_data()
    {
        QTest::addColumn<int>("start");
        QTest::addColumn<QString>("opening");
        QTest::addColumn<QString>("afterTurn");
        // Pages count from 0 and titles from 1, so start 3 reads 4/10. The opening title has three
        // leading spaces and the title after a turn has two; the comparison is exact, so both
        // widths are checked.
        QTest::addRow("fourth row") << 3 << "   4/10"
                                    << "  5/10";
        QTest::addRow("first row") << 0 << "   1/10"
                                   << "  2/10";
    }
    void titleAndOpeningPage()
    {
        QFETCH(int, start);
        QFETCH(QString, opening);
        QFETCH(QString, afterTurn);
        openSet(0, 0, 0, 0, allItems(), start);
        // Built by hand instead of through showPager, because the spy has to be connected before
        // initialize, which already emits jumpRequested.
        auto pager = std::make_unique<StudyItemScreen>();
        QSignalSpy jump(pager.get(), &StudyItemScreen::jumpRequested);
        pager->initialize();
        QCOMPARE(pager->title(), opening);
        QCOMPARE(pager->pageNum(), start);
        QCOMPARE(jump.first().first().toInt(), start);
        pager->transitionCompleted();
        QCOMPARE(pager->dock()->currentIdxWord(), start);
        pager->pageTurnStarted(start);
        // Between the start and the end of a turn the dock is both disabled and locked; the two
        // states are separate and are checked separately.
        QVERIFY(!pager->dock()->isEnabled());
        QVERIFY(pager->dock()->islocked());
        pager->pageTurnFinished(start + 1);
        QCOMPARE(pager->title(), afterTurn);
        QCOMPARE(StudyData::currentStudyItemSeq(), start + 1);
        QVERIFY(pager->dock()->isEnabled());
        QVERIFY(!pager->dock()->islocked());
    }

    void cardShowsNagBodyOrSentences()
    {
        openSet(0, 0, 0, 0, allItems(), 2);
        auto pager = showPager();
        StudyItemContainer *card = pager->currentCard();
        QCOMPARE(card->contentText(), QStringLiteral("설명 2 끝"));
        QCOMPARE(card->words()->words(), (QStringList{"rel2a", "rel2b"}));
        QSignalSpy loaded(card, &StudyItemContainer::textLoaded);
        // Stands for the end of the card's fade, which is the moment the card emits textLoaded.
        card->contentShown();
        QCOMPARE(loaded.size(), 1);
        // Switching the mode replaces the content at once, no new fade.
        emit pager->dock()->contentModeChanged(PlayDock::SENTENCE_MODE);
        QCOMPARE(StudyData::currentContentMode(), PlayDock::SENTENCE_MODE);
        QCOMPARE(card->contentText(), QStringLiteral("Sentence 2."));
        QCOMPARE(loaded.size(), 2);
    }

    void nagBodyAndRelatedWords_data()
    {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("body");
        QTest::addColumn<QStringList>("words");
        QTest::addRow("marks removed") << "a^b|c#x,y"
                                       << "abc" << QStringList{"x", "y"};
        // Without a hash the body is empty and the whole text is taken as the word list.
        QTest::addRow("no hash") << "x,y"
                                 << "" << QStringList{"x", "y"};
        // Empty pieces and spaces survive the split, so "x,,y " gives three words, the last one
        // with its trailing space.
        QTest::addRow("empty piece") << "e#x,,y "
                                     << "e" << QStringList{"x", "", "y "};
        // Only the first hash separates the body from the words; a later one stays part of a word.
        QTest::addRow("second hash kept") << "e#x#y"
                                          << "e" << QStringList{"x#y"};
    }
    void nagBodyAndRelatedWords()
    {
        QFETCH(QString, content);
        QFETCH(QString, body);
        QFETCH(QStringList, words);
        QCOMPARE(StudyItemContainer::nagBody(content), body);
        QCOMPARE(StudyItemContainer::relatedWords(content), words);
    }

    void marksOnlyCardsWhoseContentCameOnShow()
    {
        // The set starts with no progress, so any bit found in the row later was put there by this
        // test.
        openSet(2, 0, 0, 0, allItems(), 0);
        auto pager = showPager();
        StudyItemContainer *first = pager->currentCard();
        // Swiped on during its reveal: the first card stays unmarked.
        pager->pageTurnStarted(0);
        first->contentShown();
        pager->pageTurnFinished(1);
        StudyItemContainer *second = pager->currentCard();
        second->contentShown();
        // Only item 1 is marked, giving 256. Once the first card is marked too, the mask becomes
        // 512 + 256 = 768, and the repeat count stays 0 because the set is still incomplete.
        QCOMPARE(row(2).value("progress").toInt(), bitOf(1));
        // Back to the first one: its content is set, so it is marked at once.
        pager->pageTurnStarted(1);
        pager->pageTurnFinished(0);
        QCOMPARE(row(2).value("progress").toInt(), bitOf(0) | bitOf(1));
        QCOMPARE(row(2).value("repeat").toInt(), 0);
    }

    void completionAsksForTheReviewTime_data()
    {
        QTest::addColumn<double>("pushtime");
        QTest::addColumn<bool>("chooser");
        // The chooser depends on the stored review time compared with the fixed clock: it opens
        // when there is none or it has passed, and stays away while one lies ahead.
        QTest::addRow("no review booked") << 0.0 << true;
        QTest::addRow("review passed") << NOW - DAY << true;
        QTest::addRow("review ahead") << NOW + DAY << false;
    }
    void completionAsksForTheReviewTime()
    {
        QFETCH(double, pushtime);
        QFETCH(bool, chooser);
        LocalSaveData::setEnableAlarm(true);
        // 1023 - 1 = 1022 leaves just the tenth item open, and the pager starts on it, so a single
        // contentShown completes the set.
        openSet(1, 1023 - bitOf(9), 1, pushtime, allItems(), 9);
        auto pager = showPager();
        QSignalSpy navigate(pager.get(), &BaseScreen::navigate);
        pager->currentCard()->contentShown();
        // The tenth item: the repeat count rises once, stored with the mask.
        QCOMPARE(row(1).value("progress").toInt(), 1023);
        QCOMPARE(row(1).value("repeat").toInt(), 2);
        QVERIFY(pager->isLastStudy());
        // Completing the mask opens nothing by itself; the chooser waits for the end of the main
        // sound, emitted below.
        QCOMPARE(PopUpManager::instance()->count(), 0);

        emit pager->dock()->completePlay(PlayDock::NAG_MODE);
        // The cast yields null both for no popup and for a popup of another type, so one
        // comparison covers the two.
        auto *dialog = qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top());
        QCOMPARE(dialog != nullptr, chooser);
        // The flag is cleared whether or not the chooser opened, and the repeat count does not
        // rise a second time.
        QVERIFY(!pager->isLastStudy());
        QCOMPARE(row(1).value("repeat").toInt(), 2);
        if (!dialog)
            return;
        QCOMPARE(dialog->title(), QStringLiteral("학습완료"));
        QCOMPARE(dialog->selectedIndex(), 1); // preselected from the repeat count
        // Choice 0 replaces the preselected 1 and books the review one day ahead: 1766448000 s +
        // 86400 s, stored as 1766534400000 ms.
        dialog->tapChoice(0);
        dialog->pressConfirm();
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(navigate.size(), 1);
        QCOMPARE(navigate.first().first().toString(), MainScreen::STUDY_ROOM_SCREEN);
        const QVariantMap stored = row(1);
        QCOMPARE(stored.value("progress").toInt(), 1023);
        QCOMPARE(stored.value("repeat").toInt(), 2);
        QCOMPARE(stored.value("pushtime").toDouble(), (std::floor(NOW / 1000) + 86400) * 1000);
        // Its reminder, for the moment stored.
        const QList<LocalNotification> pending = _fake.notifications->pending();
        QCOMPARE(pending.size(), 1);
        QCOMPARE(pending.first().id, 101);
        QCOMPARE(pending.first().fireTime, stored.value("pushtime").toDouble());
        QCOMPARE(pending.first().body, QStringLiteral("암기한지 1일 경과 되었습니다."));
        // Confirming leaves the screen, and the dock is already released by then.
        QVERIFY(pager->dock() == nullptr);
    }

    void closingTheChooserKeepsTheReviewTime()
    {
        LocalSaveData::setEnableAlarm(true);
        // 1023 - 512 = 511 leaves only the first item open, and the pager starts on it.
        openSet(1, 1023 - bitOf(0), 0, 0, allItems(), 0);
        auto pager = showPager();
        pager->currentCard()->contentShown();
        emit pager->dock()->completePlay(PlayDock::NAG_MODE);
        auto *dialog = qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top());
        QVERIFY(dialog);
        dialog->pressClose();
        // Progress and repeat count were stored when the card's content came on show, before the
        // chooser opened, so closing it loses neither. Only the review time stays at 0, and no
        // reminder is scheduled.
        QCOMPARE(row(1).value("progress").toInt(), 1023);
        QCOMPARE(row(1).value("repeat").toInt(), 1);
        QCOMPARE(row(1).value("pushtime").toDouble(), 0.0);
        QVERIFY(_fake.notifications->scheduled.isEmpty());
    }

    void completeSetOrMyListOpensNoChooser_data()
    {
        QTest::addColumn<bool>("myList");
        QTest::addRow("already complete set") << false;
        QTest::addRow("My List") << true;
    }
    void completeSetOrMyListOpensNoChooser()
    {
        QFETCH(bool, myList);
        // My List starts from an empty row, so any write to the set would show up in it. The other
        // case starts complete, so no card can complete it anew.
        openSet(3, myList ? 0 : 1023, 1, 0, allItems(), 4);
        CacheSaveData::setFavorList(myList);
        if (myList)
            StudyData::clearStudyProgress();
        auto pager = showPager();
        for (int page = 4; page < 10; ++page) {
            // The pager already stands on page 4, so the first pass shows its card without a turn.
            if (page > 4) {
                pager->pageTurnStarted(page - 1);
                pager->pageTurnFinished(page);
            }
            pager->currentCard()->contentShown();
        }
        emit pager->dock()->completePlay(PlayDock::NAG_MODE);
        QCOMPARE(PopUpManager::instance()->count(), 0);
        // In both cases the row is just as openSet stored it, although the last six cards were
        // shown and the last sound ended.
        QCOMPARE(row(3).value("progress").toInt(), myList ? 0 : 1023);
        QCOMPARE(row(3).value("repeat").toInt(), 1);
    }

    void endOfMainSoundByRepeatMode_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("start");
        QTest::addColumn<int>("page");
        QTest::addColumn<bool>("delayed");
        QTest::addColumn<bool>("playsAtOnce");
        QTest::addRow("no repeat") << 0 << 0 << 0 << false << false;
        QTest::addRow("all: next page after 1 s") << 1 << 0 << 1 << true << false;
        // Start 2 is the last of three pages, so there is no next page: the pager stays put and
        // nothing is booked.
        QTest::addRow("all: stops after the last") << 1 << 2 << 2 << false << false;
        QTest::addRow("one: same item again") << 2 << 1 << 1 << false << true;
    }
    void endOfMainSoundByRepeatMode()
    {
        QFETCH(int, mode);
        QFETCH(int, start);
        QFETCH(int, page);
        QFETCH(bool, delayed);
        QFETCH(bool, playsAtOnce);
        LocalSaveData::setLatestRepeatMode(mode);
        // The set is already complete, so the end of the sound is handled by the repeat mode
        // alone, without a chooser.
        openSet(4, 1023, 1, 0, {0, 1, 2}, start);
        auto pager = showPager();
        QSignalSpy scroll(pager.get(), &StudyItemScreen::scrollRequested);
        QSignalSpy word(pager->dock(), &PlayDock::wordSoundStarted);
        emit pager->dock()->completePlay(PlayDock::NAG_MODE);
        QCOMPARE(pager->pageNum(), page);
        QCOMPARE(scroll.size(), page != start ? 1 : 0);
        QCOMPARE(pager->hasDelayedPlay(), delayed);
        QCOMPARE(StudyData::currentStudyItemSeq(), page);
        if (delayed) {
            // 700 ms lies inside the pause of one second, so a word sound heard by now would have
            // started too early.
            QTest::qWait(700);
            QCOMPARE(word.size(), 0);
            QTRY_COMPARE_WITH_TIMEOUT(word.size(), 1, 5000);
            // By the time the word sounds, the dock holds the word of the new page. The delayed
            // play gets there although this test never reports the page at rest.
            QCOMPARE(pager->dock()->currentIdxWord(), StudyData::wordIndex(0, 4, page));
        } else if (playsAtOnce) {
            QTRY_COMPARE_WITH_TIMEOUT(word.size(), 1, 5000);
        } else {
            // That nothing plays can only be watched for a while; an immediate play would fall
            // within this time.
            QTest::qWait(300);
            QCOMPARE(word.size(), 0);
        }
    }

    // An automatic turn is a page turn: the dock is dimmed and locked from its
    // start until the view reports the pager at rest.
    void automaticTurnDimsAndLocksTheDock()
    {
        LocalSaveData::setLatestRepeatMode(1);
        openSet(4, 1023, 1, 0, {0, 1, 2}, 0);
        auto pager = showPager();
        PlayDock *dock = pager->dock();
        QVERIFY(dock->isEnabled() && !dock->islocked());
        QSignalSpy word(dock, &PlayDock::wordSoundStarted);
        emit dock->completePlay(PlayDock::NAG_MODE);
        QCOMPARE(pager->pageNum(), 1);
        QVERIFY(!dock->isEnabled());
        QVERIFY(dock->islocked());
        // The learner's play does nothing while the page moves.
        dock->pressPlay();
        QTest::qWait(100);
        QCOMPARE(word.size(), 0);
        // The lock ends with the turn, not with the pause: the dock can be used again while the
        // delayed play is still pending.
        pager->pageTurnFinished(1);
        QVERIFY(dock->isEnabled());
        QVERIFY(!dock->islocked());
        QCOMPARE(pager->title(), QStringLiteral("  2/3"));
        QVERIFY(pager->hasDelayedPlay());
        QTRY_COMPARE_WITH_TIMEOUT(word.size(), 1, 5000);
    }

    // The pause before the next word is never short of a second.
    void pauseBeforeTheNextWordIsAFullSecond()
    {
        LocalSaveData::setLatestRepeatMode(1);
        openSet(4, 1023, 1, 0, allItems(), 0);
        auto pager = showPager();
        PlayDock *dock = pager->dock();
        QElapsedTimer clock;
        QList<qint64> pauses;
        // The delayed play hands the dock its word first.
        connect(dock, &PlayDock::currentIdxWordChanged, this,
                [&] { pauses << clock.nsecsElapsed() / 1000; });
        // Six turns on ten pages never reach the last one, so each turn books a new pause.
        for (int turn = 1; turn <= 6; ++turn) {
            // Started before the signal is emitted, so the measured time also includes the
            // handling of completePlay.
            clock.start();
            emit dock->completePlay(PlayDock::NAG_MODE);
            QCOMPARE(pager->pageNum(), turn);
            // The count must equal the turn number: one change of word per turn, and none caused
            // by reporting the page at rest.
            QTRY_COMPARE_WITH_TIMEOUT(pauses.size(), turn, 3000);
            pager->pageTurnFinished(turn);
        }
        QStringList shown;
        for (qint64 us : std::as_const(pauses)) {
            shown << QString::number(us);
            QVERIFY2(us >= 1000 * 1000, qPrintable(QStringLiteral("%1 us").arg(us)));
        }
        qInfo().noquote() << "pauses (us):" << shown.join(QLatin1Char(' '));
    }

    // Leaving while the word sound plays: the word finishes, nothing follows.
    void leavingLetsTheWordSoundFinish()
    {
        openSet(4, 1023, 1, 0, {0, 1, 2}, 0);
        auto pager = showPager();
        PlayDock *dock = pager->dock();
        QSignalSpy audible(dock, &PlayDock::wordSoundAudible);
        QSignalSpy main(dock, &PlayDock::mainSoundRequested);
        dock->pressPlay();
        // Leaving before the sound can be heard would be another case, so the test waits until it
        // really plays; the long limit allows for a slow start of the audio.
        QTRY_COMPARE_WITH_TIMEOUT(audible.size(), 1, 15000);
        pager->backKey();
        // Carries out pending deleteLater calls now, so a player still tied to the closing screen
        // would be gone before the checks below.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!pager->dock());
        QCOMPARE(main.size(), 0);
        // The player is looked up by object name under the application object, outside the closed
        // screen. QPointer turns null when the player is deleted, which the wait below relies on.
        QPointer<QMediaPlayer> word =
            qApp->findChild<QMediaPlayer *>(QStringLiteral("finishingWordSound"));
        QVERIFY(word);
        QCOMPARE(word->playbackState(), QMediaPlayer::PlayingState);
        bool reachedEnd = false;
        connect(word, &QMediaPlayer::mediaStatusChanged, this,
                [&reachedEnd](QMediaPlayer::MediaStatus status) {
                    // The status may change again after the end, so having reached it once is
                    // remembered.
                    reachedEnd = reachedEnd || status == QMediaPlayer::EndOfMedia;
                });
        QTRY_VERIFY_WITH_TIMEOUT(!word, 5000);
        // Deletion alone would also fit a sound that was cut off; this shows that it came after
        // the end of the word.
        QVERIFY(reachedEnd);
        QVERIFY(qApp->findChildren<QMediaPlayer *>().isEmpty());
        pager->dispose();
    }

    void leavingCancelsTheDelayedPlay()
    {
        LocalSaveData::setLatestRepeatMode(1);
        openSet(4, 1023, 1, 0, {0, 1, 2}, 0);
        auto pager = showPager();
        QSignalSpy navigate(pager.get(), &BaseScreen::navigate);
        PlayDock *dock = pager->dock();
        QSignalSpy word(dock, &PlayDock::wordSoundStarted);
        emit dock->completePlay(PlayDock::NAG_MODE);
        QVERIFY(pager->hasDelayedPlay());
        pager->backKey();
        QVERIFY(!pager->hasDelayedPlay());
        QCOMPARE(navigate.first().first().toString(), MainScreen::STUDY_LIST_SCREEN);
        // Longer than the pause of one second, so a play that had not been cancelled would have
        // started by now.
        QTest::qWait(1300);
        QCOMPARE(word.size(), 0);
        pager->dispose();
        QVERIFY(!CacheSaveData::isAutoPlay());
    }

    void favouritesOnTheDatabase()
    {
        openSet(0, 0, 0, 0, allItems(), 3);
        // This list lives in memory only, and the table is still empty. Index 500 is outside this
        // set of words 0 to 9, so it shows whether other favourites are left alone.
        StudyData::setFavorites({StudyData::wordIndex(0, 0, 3), 500});
        auto pager = showPager();
        // The item was made with favor false, and the picture follows that, not the list above
        // that already contains the word.
        QCOMPARE(pager->favorPicture(), StudyItemScreen::NOT_FAVOR_PICTURE);
        pager->pressFavor();
        QCOMPARE(pager->favorPicture(), StudyItemScreen::FAVOR_PICTURE);
        QCOMPARE(_fake.toast->texts.value(0), StudyItemScreen::ADDED_TOAST);
        QVERIFY(pager->arrFavor().at(3));
        QList<int> stored;
        _db->selectAllData(AppDB::FAVOR_WORD_TABLE, [&](const AppDB::Rows &rows) {
            for (const QVariantMap &r : *rows)
                stored << r.value("idxWord").toInt();
        });
        // Only the pressed word is written; 500 does not reach the table along with it.
        QCOMPARE(stored, QList<int>{3});

        pager->pressFavor();
        QCOMPARE(pager->favorPicture(), StudyItemScreen::NOT_FAVOR_PICTURE);
        QCOMPARE(_fake.toast->texts.value(1), StudyItemScreen::REMOVED_TOAST);
        QVERIFY(!pager->arrFavor().at(3));
        QCOMPARE(StudyData::favorIdxWords(), QList<int>{500});
        // Starting at -1 makes the check fail if the callback never runs; a null result counts as
        // no rows.
        int rows = -1;
        _db->selectAllData(AppDB::FAVOR_WORD_TABLE,
                           [&](const AppDB::Rows &r) { rows = r ? int(r->size()) : 0; });
        QCOMPARE(rows, 0);
        // Leaving reloads the favourites from the table.
        pager->backKey();
        // 500 was never stored, so the reload drops it.
        QCOMPARE(StudyData::favorIdxWords(), QList<int>());
    }

    void rejectedFavouriteGivesNoToast()
    {
        openSet(0, 0, 0, 0, allItems(), 0);
        // Puts the word into the table behind the item's back, so the insert made by pressFavor is
        // rejected.
        _db->insertFavorData(0);
        auto pager = showPager(); // the item says not a favourite, the table has it
        pager->pressFavor();
        // The picture has changed at once, but without a toast and with arrFavor still false.
        // Turning away and back takes the picture from the unchanged state again.
        QCOMPARE(pager->favorPicture(), StudyItemScreen::FAVOR_PICTURE);
        QVERIFY(_fake.toast->texts.isEmpty());
        QVERIFY(!pager->arrFavor().at(0));
        pager->pageTurnStarted(0);
        pager->pageTurnFinished(1);
        pager->pageTurnStarted(1);
        pager->pageTurnFinished(0);
        QCOMPARE(pager->favorPicture(), StudyItemScreen::NOT_FAVOR_PICTURE);
    }

    void backRules()
    {
        openSet(0, 0, 0, 0, allItems(), 0);
        auto pager = showPager();
        QSignalSpy navigate(pager.get(), &BaseScreen::navigate);
        pager->currentCard()->pressWord(QStringLiteral("rel0a"));
        QVERIFY(pager->isWebViewOpen());
        QCOMPARE(pager->dictionaryUrl(),
                 QUrl(AppSettings::DICTIONARY_BASE() + "search.do?q=rel0a&dic=eng"));
        // The spinner shows while the page loads: back does nothing.
        pager->backKey();
        QVERIFY(pager->isWebViewOpen());
        // Reports the page as loaded, which hides the spinner and lets the back key work again.
        pager->webLoaded();
        QVERIFY(!ProcessIndicator::shared()->visible());
        // Back closes the dictionary first.
        pager->backKey();
        QVERIFY(navigate.isEmpty());
        // Closing is a step of its own: the spinner is shown again and the dictionary counts as
        // open until webClosed is reported. Only the next back key leaves the screen.
        QVERIFY(ProcessIndicator::shared()->visible());
        pager->webClosed();
        QVERIFY(!pager->isWebViewOpen());
        QVERIFY(!CacheSaveData::isWebViewOpen());
        QVERIFY(!ProcessIndicator::shared()->visible());
        pager->backKey();
        QCOMPARE(navigate.size(), 1);
        QCOMPARE(navigate.first().first().toString(), MainScreen::STUDY_LIST_SCREEN);
    }

    void mediaControlsDriveTheDockAndThePager()
    {
        openSet(0, 0, 0, 0, allItems(), 3);
        FakeMediaSessionService *session = _fake.mediaSession;
        // Opened step by step, because the media session is checked between transitionCompleted
        // and dockShown.
        auto pager = std::make_unique<StudyItemScreen>();
        pager->initialize();
        pager->transitionCompleted();
        QVERIFY(!session->canPlay()); // not before the dock is in place
        pager->dockShown();
        QVERIFY(session->canPlay());
        QCOMPARE(session->title, QStringLiteral("word3"));
        QCOMPARE(session->album, QStringLiteral("번역3"));

        // The media buttons change page, title and session data at once, without the view
        // reporting a turn. One next and two previous lead from page 3 to 4 and then to 2.
        emit session->nextRequested();
        QCOMPARE(pager->pageNum(), 4);
        QCOMPARE(pager->title(), QStringLiteral("  5/10"));
        QCOMPARE(session->title, QStringLiteral("word4"));
        emit session->previousRequested();
        emit session->previousRequested();
        QCOMPARE(pager->pageNum(), 2);

        QSignalSpy word(pager->dock(), &PlayDock::wordSoundStarted);
        emit session->playPauseRequested();
        QTRY_COMPARE_WITH_TIMEOUT(word.size(), 1, 5000);
        // The session counts as playing some time after the request, so the test waits for it; a
        // stop is effective at once.
        QTRY_VERIFY_WITH_TIMEOUT(session->playing(), 5000);
        emit session->stopRequested();
        QVERIFY(!session->playing());

        pager->backKey();
        QVERIFY(!session->canPlay());
        // After leaving, a late request from the session must not move the pager, so the page is
        // still 2.
        emit session->nextRequested();
        QCOMPARE(pager->pageNum(), 2);
    }

    void dictionaryQueryIsEncoded()
    {
        // A bare & or = would split the query and a bare + may be read as a space, so they become
        // %26, %3D and %2B. The space becomes %20 and é its two UTF-8 bytes, %C3%A9.
        QCOMPARE(StudyItemScreen::dictionarySearchUrl(QStringLiteral("a&b=c+d é"))
                     .toString(QUrl::FullyEncoded),
                 AppSettings::DICTIONARY_BASE() + "search.do?q=a%26b%3Dc%2Bd%20%C3%A9&dic=eng");
    }
};

// Supplies main with the application object that the event loop and the qApp lookups need. The moc
// file is included below because the Q_OBJECT class is defined in a source file, not in a header.
QTEST_MAIN(TestStudyItemScreen)
#include "tst_studyitemscreen.moc"
