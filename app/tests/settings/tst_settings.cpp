/*
 * Exercises the settings screen end to end without a display: each test builds a SettingScreen,
 * calls initialize and then acts on it through pressRow, setSwitch or the key and close calls.
 * Results are read back from the row model, from the flags and lists in LocalSaveData, and from
 * the calls recorded by the fake platform. The stores, the spinner and the pop-up layer are shared
 * by the whole process, so init and cleanup bring them back to a known state around every test.
 * Cache deletion finishes later than the press that starts it, so those tests run the event loop
 * until a toast or a missing folder shows how far it got.
 */
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "manager/CacheCleaner.h"
#include "net/FileManager.h"
#include "platform/api/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "utils/ContactMail.h"
#include "utils/DeviceInfo.h"
#include "utils/ProcessIndicator.h"
#include "view/container/PopUpManager.h"
#include "view/container/TutorInfoContainer.h"
#include "view/renderer/SettingRowModel.h"
#include "view/screens/MainScreen.h"
#include "view/screens/SettingScreen.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrlQuery>

#include <memory>

using Row = SettingRowModel;

namespace {

// Creates the parent folders first, because QFile::open does not make them. A failed mkpath is not
// checked by itself; it shows up as a failed open and so as false.
bool writeFile(const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

// Qt Test runs init and cleanup around each data row, not just around each test function, so no
// row may count on what an earlier one stored, opened or recorded.
class TestSettings : public QObject
{
    Q_OBJECT

private:
    // Held by pointer so that init can swap in a new folder; dropping the object also deletes the
    // folder from disk.
    std::unique_ptr<QTemporaryDir> _dir;
    // Replaced in init. The tests compare recorded calls with absolute counts, which works only
    // because each row starts with newly installed fakes.
    FakePlatform _fakes;

    // Only joins the path to the temporary folder; it neither creates the file nor checks that it
    // exists.
    QString stored(const QString &relative) const { return _dir->filePath(relative); }

    // The cache as study visits leave it: texts, sounds and their lists.
    void fillCache()
    {
        // A QVERIFY that fails in this helper returns from the helper alone. The test is marked as
        // failed, but its remaining lines still run.
        for (const char *file : {"txt/nag/nag_00001.txt", "txt/sens/sen_00001.txt",
                                 "nag/nag_00001.mp3", "sen/sen_00001.mp3", "word/word_00001.mp3"})
            QVERIFY(writeFile(stored(file)));
        // The numbers need not match the files above. The sound lists hold different values, 3,
        // then 4 and 5, then 6, so a test can tell which list was left alone.
        LocalSaveData::setDownloadedNagTxtIdx({1, 2});
        LocalSaveData::setDownloadedSenTxtIdx({1});
        LocalSaveData::setDownloadedNagIdx({3});
        LocalSaveData::setDownloadedSenIdx({4, 5});
        LocalSaveData::setDownloadedWordIdx({6});
    }

    bool spinnerShown() const { return ProcessIndicator::shared()->visible(); }

private slots:
    void init()
    {
        // The storage root moves to the new folder before LocalSaveData is closed and opened
        // again, so nothing is opened while the root still names the folder of the previous test.
        _dir = std::make_unique<QTemporaryDir>();
        AppSettings::resetSettings();
        AppSettings::setStorageRoot(_dir->path());
        AppSettings::isIOS = false;
        LocalSaveData::close();
        LocalSaveData::init();
        DeviceInfo::reset();
        _fakes = FakePlatform::install();
        ProcessIndicator::shared()->setVisible(false);
    }
    void cleanup()
    {
        // Running deletions must end first, as they work on files in the folder that is dropped
        // last. The event pass after it delivers results that are still queued, while the fakes
        // are in place to receive them.
        FileManager::waitForDeletions();
        QCoreApplication::processEvents();
        PopUpManager::instance()->removeAll();
        // Objects given to deleteLater are not freed by a plain processEvents call outside an
        // event loop, so their deferred deletes are sent by hand before the platform goes away.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        Platform::reset();
        LocalSaveData::close();
        AppSettings::resetSettings();
        AppSettings::isIOS = false;
        _dir.reset();
    }

    void rowsInOrder_data()
    {
        // The row travels as an int because the enum value is also used as the position in the
        // model. String literals streamed into a row are stored as QString decoded from UTF-8,
        // which keeps the Korean labels intact.
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<bool>("hasSwitch");
        QTest::addRow("tutor") << int(Row::TutorRow) << "선생님 소개"
                               << "StIconIntro" << false;
        QTest::addRow("alarm") << int(Row::AlarmRow) << "알람설정"
                               << "StIconAlarm" << true;
        QTest::addRow("background play") << int(Row::BackgroundPlayRow) << "백그라운드 재생"
                                         << "StIconBackgroundPlay" << true;
        QTest::addRow("keep screen on") << int(Row::WakeScreenRow) << "화면꺼짐 방지"
                                        << "StIconPreventScreenOff" << true;
        QTest::addRow("contact") << int(Row::FeedbackRow) << "문의하기"
                                 << "StIconFeedback" << false;
        QTest::addRow("rating") << int(Row::RatingRow) << "평점주기"
                                << "StIconEval" << false;
        QTest::addRow("cache") << int(Row::RemoveCacheRow) << "캐시데이터 삭제"
                               << "StIconRemove" << false;
    }
    void rowsInOrder()
    {
        QFETCH(int, row);
        QFETCH(QString, label);
        QFETCH(QString, icon);
        QFETCH(bool, hasSwitch);
        SettingScreen screen;
        screen.initialize();
        Row *rows = screen.rows();
        // Checked with each data row, so adding a row to the model fails here until the count and
        // the table above are both extended.
        QCOMPARE(rows->rowCount(), 7);
        // Reading at the enum value ties order and meaning together: if two rows swapped places in
        // the model without the enum following, label and icon would no longer match.
        const QModelIndex at = rows->index(row);
        QCOMPARE(at.data(Row::LabelRole).toString(), label);
        QCOMPARE(at.data(Row::IconRole).toString(), icon);
        QCOMPARE(at.data(Row::HasSwitchRole).toBool(), hasSwitch);
        QCOMPARE(at.data(Row::ArrowRole).toString(), QStringLiteral("StIconArrow"));
    }

    void switchesShowStoredFlags_data()
    {
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("wake");
        // All on and all off would pass even with two switches crossed. The three rows with a
        // single flag on catch that: with only the alarm stored as on, a mixed-up background
        // switch would read ON.
        QTest::addRow("first-run values") << true << true << true;
        QTest::addRow("all off") << false << false << false;
        QTest::addRow("alarm only") << true << false << false;
        QTest::addRow("background only") << false << true << false;
        QTest::addRow("keep awake only") << false << false << true;
    }
    void switchesShowStoredFlags()
    {
        QFETCH(bool, alarm);
        QFETCH(bool, background);
        QFETCH(bool, wake);
        LocalSaveData::setEnableAlarm(alarm);
        LocalSaveData::setEnableBackgroundPlay(background);
        LocalSaveData::setEnableWakeScreen(wake);
        SettingScreen screen;
        // Attached before initialize, since that is when the stored flags reach the rows and the
        // change signals to be checked are sent.
        QSignalSpy changed(screen.rows(), &QAbstractItemModel::dataChanged);
        screen.initialize();
        const QList<QPair<int, bool>> expected = {{Row::AlarmRow, alarm},
                                                  {Row::BackgroundPlayRow, background},
                                                  {Row::WakeScreenRow, wake}};
        for (const auto &[row, on] : expected) {
            const QModelIndex at = screen.rows()->index(row);
            QCOMPARE(at.data(Row::CheckedRole).toBool(), on);
            QCOMPARE(at.data(Row::SwitchTextRole).toString(),
                     on ? QStringLiteral("ON") : QStringLiteral("OFF"));
        }
        // Rows change in place, never all at once.
        for (const QList<QVariant> &args : changed)
            QCOMPARE(args.at(0).toModelIndex(), args.at(1).toModelIndex());
        // Opened again after a change elsewhere: the new values.
        LocalSaveData::setEnableAlarm(!alarm);
        // A second screen stands for opening the settings again; the first one is still alive and
        // is not expected to follow the change.
        SettingScreen again;
        again.initialize();
        QCOMPARE(again.rows()->isChecked(Row::AlarmRow), !alarm);
    }

    void alarmSwitch()
    {
        LocalSaveData::setEnableAlarm(true);
        LocalNotification pendingOne;
        pendingOne.id = 101;
        // Gives the switch something to cancel; without a booked notification the empty pending
        // list below would prove nothing.
        _fakes.notifications->schedule(pendingOne);
        SettingScreen screen;
        screen.initialize();

        screen.setSwitch(Row::AlarmRow, false);
        QCOMPARE(LocalSaveData::enableAlarm(), false);
        // Switching off cancels by the all-at-once call, made once, rather than by id.
        QCOMPARE(_fakes.notifications->cancelAllCalls, 1);
        QVERIFY(_fakes.notifications->pending().isEmpty());
        QCOMPARE(_fakes.toast->texts, QStringList{"알림이 해제되었습니다."});
        QCOMPARE(screen.rows()->isChecked(Row::AlarmRow), false);

        // On again: nothing is booked anew.
        screen.setSwitch(Row::AlarmRow, true);
        QCOMPARE(LocalSaveData::enableAlarm(), true);
        QCOMPARE(_fakes.notifications->cancelAllCalls, 1);
        // The fake keeps its history of scheduled notifications after a cancel. The one entry is
        // the booking made by the test itself, so a size of 2 would mean that switching on had
        // booked another.
        QCOMPARE(_fakes.notifications->scheduled.size(), 1);
        QVERIFY(_fakes.notifications->pending().isEmpty());
        // Toast texts pile up in the fake: the message for switching off is still at index 0, so
        // the new one is read from the end.
        QCOMPARE(_fakes.toast->texts.last(), QStringLiteral("알림이 설정되었습니다."));
        QCOMPARE(screen.rows()->index(Row::AlarmRow).data(Row::SwitchTextRole).toString(),
                 QStringLiteral("ON"));
    }

    void backgroundPlaySwitch_data()
    {
        // The audio mode crosses the table as an int, so the enum needs no meta type of its own.
        QTest::addColumn<bool>("on");
        QTest::addColumn<int>("mode");
        QTest::addRow("on: media playback")
            << true << int(BackgroundService::AudioMode::MediaPlayback);
        QTest::addRow("off: ambient") << false << int(BackgroundService::AudioMode::Ambient);
    }
    void backgroundPlaySwitch()
    {
        QFETCH(bool, on);
        QFETCH(int, mode);
        // Starts from the opposite value, so the comparison after the switch shows a real change
        // and not a value that was already there.
        LocalSaveData::setEnableBackgroundPlay(!on);
        SettingScreen screen;
        screen.initialize();
        screen.setSwitch(Row::BackgroundPlayRow, on);
        QCOMPARE(LocalSaveData::enableBackgroundPlay(), on);
        // A list with exactly one entry also shows that initialize did not touch the background
        // service; only the switch did.
        QCOMPARE(_fakes.background->runCalls, QList<bool>{on});
        QCOMPARE(_fakes.background->audioModeCalls.size(), 1);
        QCOMPARE(int(_fakes.background->audioModeCalls.first()), mode);
        // Unlike the alarm switch, this one changes its setting without a message.
        QVERIFY(_fakes.toast->texts.isEmpty());
    }

    void wakeScreenSwitch_data()
    {
        QTest::addColumn<bool>("on");
        QTest::addRow("on") << true;
        QTest::addRow("off") << false;
    }
    void wakeScreenSwitch()
    {
        QFETCH(bool, on);
        LocalSaveData::setEnableWakeScreen(!on);
        SettingScreen screen;
        screen.initialize();
        screen.setSwitch(Row::WakeScreenRow, on);
        QCOMPARE(LocalSaveData::enableWakeScreen(), on);
        // One call with the new value: neither opening the screen nor storing the flag beforehand
        // reaches the platform.
        QCOMPARE(_fakes.screenAwake->calls, QList<bool>{on});
    }

    void switchRowOutsideItsSwitchDoesNothing_data()
    {
        QTest::addColumn<int>("row");
        QTest::addRow("alarm") << int(Row::AlarmRow);
        QTest::addRow("background play") << int(Row::BackgroundPlayRow);
        QTest::addRow("keep screen on") << int(Row::WakeScreenRow);
    }
    void switchRowOutsideItsSwitchDoesNothing()
    {
        QFETCH(int, row);
        // All three flags start on, so a press that toggled would turn one off and be seen both in
        // the row and in the store.
        LocalSaveData::setEnableAlarm(true);
        LocalSaveData::setEnableBackgroundPlay(true);
        LocalSaveData::setEnableWakeScreen(true);
        SettingScreen screen;
        screen.initialize();
        screen.pressRow(row);
        QVERIFY(screen.rows()->isChecked(row));
        QVERIFY(LocalSaveData::enableAlarm() && LocalSaveData::enableBackgroundPlay() &&
                LocalSaveData::enableWakeScreen());
        // The checks on the fakes catch a press that leaves the flag as it was but still runs the
        // action behind the switch.
        QVERIFY(_fakes.toast->texts.isEmpty());
        QVERIFY(_fakes.background->runCalls.isEmpty());
        QVERIFY(_fakes.screenAwake->calls.isEmpty());
        QCOMPARE(_fakes.notifications->cancelAllCalls, 0);
        QCOMPARE(PopUpManager::instance()->count(), 0);
    }

    void contactMail_data()
    {
        QTest::addColumn<QString>("maker");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("infoLine");
        // The info line follows the manufacturer text, not AppSettings::isIOS, which init leaves
        // false for all three rows. Text naming iOS gives iOS; the other two, a phone model and a
        // Linux name, give Android.
        QTest::addRow("android") << "samsung SM-G991N"
                                 << "1.2.3"
                                 << "-info:Android(1.2.3)";
        QTest::addRow("ios") << "Apple iOS 17.2"
                             << "2.0.0"
                             << "-info:iOS(2.0.0)";
        QTest::addRow("desktop counts as android") << "Debian GNU/Linux 12"
                                                   << "1.0.0"
                                                   << "-info:Android(1.0.0)";
    }
    void contactMail()
    {
        QFETCH(QString, maker);
        QFETCH(QString, version);
        QFETCH(QString, infoLine);
        _fakes.deviceInfo->manufacturerText = maker;
        _fakes.deviceInfo->version = version;
        // The plus sign in the address is deliberate test data: it has to come back from the link
        // as a plus and not as a space.
        AppSettings::setSetting("supportMail", QStringLiteral("help+app@plendix.net"));
        SettingScreen screen;
        screen.initialize();
        screen.pressRow(Row::FeedbackRow);
        QCOMPARE(_fakes.urlOpener->openedUrls.size(), 1);

        // Decoded back as a mail client reads the link.
        const QUrl url = QUrl::fromEncoded(_fakes.urlOpener->openedUrls.first().toEncoded());
        QCOMPARE(url.scheme(), QStringLiteral("mailto"));
        QCOMPARE(url.path(QUrl::FullyDecoded), QStringLiteral("help+app@plendix.net"));
        const QUrlQuery query(url);
        // The blank at the end of the subject belongs to the expected text, so trimming it in the
        // app or here breaks the comparison.
        QCOMPARE(query.queryItemValue("subject", QUrl::FullyDecoded),
                 QStringLiteral("[APP_REPORT] 벰브릭 영단어 "));
        const QString body = query.queryItemValue("body", QUrl::FullyDecoded);
        // Mail bodies in such links use CR LF as line break. Three breaks give four parts: the
        // info line, the dashes, an empty line and the prompt for the user.
        QCOMPARE(body.split(QStringLiteral("\r\n")),
                 (QStringList{infoLine, QStringLiteral("-------------------"), QString(),
                              QStringLiteral("전달하실 내용을 작성해주세요.")}));
        QCOMPARE(query.queryItems().size(), 2);
        // Nothing that a mail handler would read as a field separator is left bare.
        const QByteArray encoded = _fakes.urlOpener->openedUrls.first().toEncoded();
        // Subject and body are two fields, so a single bare ampersand separates them. A second one
        // would mean that text from a field had leaked out and would cut it short.
        QCOMPARE(encoded.count('&'), 1);
        QVERIFY(!encoded.contains(' '));
        QVERIFY(!encoded.contains('\n'));
    }

    void ratingOpensTheStorePage_data()
    {
        QTest::addColumn<bool>("ios");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<QString>("url");
        // Neither flag set means Android. iOS and desktop share the App Store page, so either flag
        // leads to the same address.
        QTest::addRow("android") << false << false
                                 << "market://details?id=net.plendix.vembrik.english";
        QTest::addRow("ios") << true << false << "https://apps.apple.com/app/id1480523190";
        QTest::addRow("desktop") << false << true << "https://apps.apple.com/app/id1480523190";
    }
    void ratingOpensTheStorePage()
    {
        QFETCH(bool, ios);
        QFETCH(bool, desktop);
        QFETCH(QString, url);
        // The platform comes in as two arguments, which lets one build check all three cases
        // without opening a screen.
        QCOMPARE(SettingScreen::ratingUrl(ios, desktop), QUrl(url));
    }

    void actionRowsRunAgainWhenPressedAgain()
    {
        SettingScreen screen;
        screen.initialize();
        screen.pressRow(Row::RatingRow);
        screen.pressRow(Row::RatingRow);
        screen.pressRow(Row::FeedbackRow);
        screen.pressRow(Row::FeedbackRow);
        // Two presses on each of two rows give four openings: indices 0 and 1 are the store page,
        // 2 and 3 the mail link. A row that locked itself after its first press would lower the
        // count.
        QCOMPARE(_fakes.urlOpener->openedUrls.size(), 4);
        // The iOS flag is false because init cleared it; the desktop flag is taken from the
        // running build, so the expected address fits whichever platform the test is built for.
        QCOMPARE(_fakes.urlOpener->openedUrls.at(0),
                 SettingScreen::ratingUrl(false, SettingScreen::isDesktopBuild()));
        QCOMPARE(_fakes.urlOpener->openedUrls.at(0), _fakes.urlOpener->openedUrls.at(1));
        QCOMPARE(_fakes.urlOpener->openedUrls.at(2), _fakes.urlOpener->openedUrls.at(3));
    }

    void versionLabel()
    {
        _fakes.deviceInfo->version = QStringLiteral("1.4.2");
        SettingScreen screen;
        screen.initialize();
        // The screen puts the "v" in front; the platform reports the bare number.
        QCOMPARE(screen.versionText(), QStringLiteral("v1.4.2"));
    }

    void cacheDeletionEmptiesEverything()
    {
        fillCache();
        // Lies in the storage root beside the cache folders, to show that deletion removes named
        // folders and not the whole root.
        QVERIFY(writeFile(stored("vembrik.db")));
        SettingScreen screen;
        screen.initialize();
        screen.pressRow(Row::RemoveCacheRow);
        // The spinner is up as soon as pressRow returns, before the deletion has reported its end.
        QVERIFY(spinnerShown());
        // The toast marks the end of the whole chain. The wait keeps the event loop running so
        // that results can arrive, and gives up after five seconds.
        QVERIFY(QTest::qWaitFor([&] { return !_fakes.toast->texts.isEmpty(); }, 5000));
        QCOMPARE(_fakes.toast->texts, QStringList{"삭제되었습니다."});
        QVERIFY(!spinnerShown());
        // The folders themselves must be gone, not just their files, and the list comes from
        // CacheCleaner, so a folder added there is covered here too.
        for (const QString &folder : CacheCleaner::folders())
            QVERIFY2(!QFileInfo::exists(stored(folder)), qPrintable(folder));
        QVERIFY(QFileInfo::exists(stored("vembrik.db")));
        // Empty lists, not absent ones: the next start is no first run.
        for (QList<int> *list :
             {LocalSaveData::downloadedNagTxtIdx(), LocalSaveData::downloadedSenTxtIdx(),
              LocalSaveData::downloadedNagIdx(), LocalSaveData::downloadedSenIdx(),
              LocalSaveData::downloadedWordIdx()}) {
            // A null pointer means that no list was ever stored, an empty list that one was stored
            // with nothing in it; deletion has to leave the second state.
            QVERIFY(list);
            QVERIFY(list->isEmpty());
        }
        // Right after a deletion, pressing again does nothing visible.
        screen.pressRow(Row::RemoveCacheRow);
        // The lists are empty now, so the press ends before any spinner is shown, as in the
        // empty-list case of nothingToDelete.
        QVERIFY(!spinnerShown());
        // Leaves time for a second toast to turn up; the count must still be one.
        QTest::qWait(50);
        QCOMPARE(_fakes.toast->texts.size(), 1);
    }

    void cacheDeletionGoesOnWhenTheScreenCloses()
    {
        fillCache();
        {
            // The inner block destroys the screen right after the press, so finishing the chain,
            // hiding the spinner and showing the toast must not depend on the screen object.
            SettingScreen screen;
            screen.initialize();
            screen.pressRow(Row::RemoveCacheRow);
        }
        QVERIFY(QTest::qWaitFor([&] { return !_fakes.toast->texts.isEmpty(); }, 5000));
        QVERIFY(!spinnerShown());
        // The txt and nag folders are handled before this one, so its removal shows that the chain
        // went on past its first steps.
        QVERIFY(!QFileInfo::exists(stored("word")));
        QVERIFY(LocalSaveData::downloadedWordIdx()->isEmpty());
    }

    void nothingToDelete_data()
    {
        QTest::addColumn<bool>("absent");
        QTest::addRow("fresh install, no list") << true;
        QTest::addRow("empty list") << false;
    }
    void nothingToDelete()
    {
        QFETCH(bool, absent);
        // A real file and a filled word list are present, yet no deletion may start: a word list
        // with an entry is not enough while the nag text list is absent or empty.
        QVERIFY(writeFile(stored("word/word_00001.mp3")));
        LocalSaveData::setDownloadedWordIdx({1});
        // Leaving the call out keeps the list absent, since init opened a new store and nothing
        // else here writes it.
        if (!absent)
            LocalSaveData::setDownloadedNagTxtIdx({});
        SettingScreen screen;
        screen.initialize();
        screen.pressRow(Row::RemoveCacheRow);
        QVERIFY(!spinnerShown());
        // Nothing signals that no deletion happened, so the test waits a moment for a stray one to
        // show itself before it looks.
        QTest::qWait(100);
        QVERIFY(_fakes.toast->texts.isEmpty());
        QVERIFY(QFileInfo::exists(stored("word/word_00001.mp3")));
        QCOMPARE(*LocalSaveData::downloadedWordIdx(), QList<int>{1});
        // The press must not create the list either: absent stays null and empty stays empty.
        QCOMPARE(LocalSaveData::downloadedNagTxtIdx() == nullptr, absent);
    }

    void failedFolderStopsTheChain()
    {
        fillCache();
        // A link where the "nag" folder should be: its contents can go, the
        // folder entry itself cannot be removed as a folder.
        QTemporaryDir elsewhere;
        // The real folder from fillCache has to go first, because QFile::link does not replace an
        // existing entry.
        QVERIFY(QDir(stored("nag")).removeRecursively());
        QVERIFY(QFile::link(elsewhere.path(), stored("nag")));
        SettingScreen screen;
        screen.initialize();
        screen.pressRow(Row::RemoveCacheRow);
        // The txt folder is the first step and succeeds, so its disappearance shows that the chain
        // has started and is on its way to the link.
        QVERIFY(QTest::qWaitFor([&] { return !QFileInfo::exists(stored("txt")); }, 5000));
        // Waits for the work on the files, then runs the event loop for a while so the failure is
        // handled and any wrongly started next step would show.
        FileManager::waitForDeletions();
        QTest::qWait(100);
        QVERIFY(_fakes.toast->texts.isEmpty());
        // Lists are emptied step by step as folders go. Both text lists belong to the finished txt
        // step, while nag keeps {3} because its own folder failed, and sen and word keep theirs
        // because their turn never came.
        QVERIFY(LocalSaveData::downloadedNagTxtIdx()->isEmpty());
        QVERIFY(LocalSaveData::downloadedSenTxtIdx()->isEmpty());
        QCOMPARE(*LocalSaveData::downloadedNagIdx(), QList<int>{3});
        QCOMPARE(*LocalSaveData::downloadedSenIdx(), (QList<int>{4, 5}));
        QCOMPARE(*LocalSaveData::downloadedWordIdx(), QList<int>{6});
        QVERIFY(QFileInfo::exists(stored("sen/sen_00001.mp3")));
        QVERIFY(QFileInfo::exists(stored("word/word_00001.mp3")));
        // The spinner does not stay over a chain that has stopped.
        QVERIFY(!spinnerShown());
    }

    void tutorPopUp()
    {
        // The two addresses differ so that the order of opened pages below tells which button led
        // where.
        AppSettings::setSetting("tutorPageProfile", QStringLiteral("https://social.example/tutor"));
        AppSettings::setSetting("tutorPageLecture", QStringLiteral("https://video.example/tutor"));
        SettingScreen screen;
        screen.initialize();
        screen.pressRow(Row::TutorRow);
        screen.pressRow(Row::TutorRow);
        PopUpManager *layer = PopUpManager::instance();
        // The second press finds the pop-up already open and adds none.
        QCOMPARE(layer->count(), 1); // one at a time
        TutorInfoContainer *tutor = TutorInfoContainer::current();
        QVERIFY(tutor);
        QCOMPARE(layer->index(0).data(PopUpManager::PlacementRole).toInt(),
                 int(PopUpManager::SlideIn));
        // Pressing social, video and social again shows that each button can be used repeatedly
        // and that opening a page leaves the pop-up in place.
        tutor->pressSocial();
        tutor->pressVideo();
        tutor->pressSocial();
        QCOMPARE(_fakes.urlOpener->openedUrls, (QList<QUrl>{QUrl("https://social.example/tutor"),
                                                            QUrl("https://video.example/tutor"),
                                                            QUrl("https://social.example/tutor")}));
        QCOMPARE(layer->count(), 1);
        tutor->pressClose();
        QCOMPARE(layer->count(), 0);
        // The current pop-up is cleared as part of closing, so the next press on the row is free
        // to open a new one.
        QVERIFY(!TutorInfoContainer::current());
    }

    void backKeyClosesPopUpsFirst()
    {
        SettingScreen screen;
        screen.initialize();
        // Counts requests to leave the screen; navigate is only a signal here, so the screen stays
        // alive and can be asked again.
        QSignalSpy sent(&screen, &BaseScreen::navigate);
        screen.pressRow(Row::TutorRow);
        // With a pop-up open the key is used up by closing it, so the count of navigate signals
        // stays at 0; the next press finds the layer empty and leaves for the main screen.
        screen.backKey();
        QCOMPARE(PopUpManager::instance()->count(), 0);
        QCOMPARE(sent.count(), 0);
        screen.backKey();
        QCOMPARE(sent.count(), 1);
        QCOMPARE(sent.first().at(0).toString(), MainScreen::COMPLETE);
        // The close button sends the same signal as the back key when no pop-up is open, which
        // brings the count to 2.
        screen.pressClose();
        QCOMPARE(sent.count(), 2);
    }
};

// Creates a QCoreApplication without a GUI, so the tests need no display. The moc include after it
// is required because a class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
