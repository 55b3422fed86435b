/*
 * Checks the way of a review reminder from the chooser dialog to the phone's notifications, on a
 * fake platform and a fixed clock. The dialog only reports a moment in seconds; ReviewBooking
 * stores it in the set's row in milliseconds and has NotificationsHelper schedule the reminder,
 * and a store that refuses the write takes the reminder back. The later tests follow reminders
 * that already exist: through a withdrawn permission, the system's limit, a killed app and the
 * matching with the stored bookings at the next start. Storage, clock, open set and fake platform
 * must be set before Root is made, as init does.
 */
#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/ReviewBooking.h"
#include "platform/api/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "utils/NotificationsHelper.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/renderer/ReviewChoiceModel.h"
#include "view/renderer/SettingRowModel.h"
#include "view/screens/SettingScreen.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

// The 789 ms make rounding visible: the chooser counts from floor(NOW / 1000) = 1766448000, so a
// result built on the unrounded time would differ.
constexpr double NOW = 1766448000789.0; // not on a whole second
// The set being finished: lesson 9 (month 2), day 6.
constexpr int MONTH = 2;
// The set's place in its month: lesson 9 is the month's second (9 % 4 = 1), and its set 2 gives 1
// * 4 + 2 = 6.
constexpr int DAY = 6;
// Month and day make the id as (month + 1) * 100 + day: month 2, day 6 gives 306, and month 0, day
// 1 gives 101.
constexpr int SET_ID = 306;
// A review time an earlier pass left, to tell "left alone" from "cleared".
constexpr double EARLIER = 1766000000000.0;

using Review = NotificationsHelper::BookedReview;

// What the chooser's buttons show, in order.
QStringList shownPictures(const AlarmSettingDialog &dialog)
{
    // Reads the pictures through the model's role rather than the dialog's index, so a selection
    // that never reached the buttons is noticed.
    QStringList names;
    const ReviewChoiceModel *choices = dialog.choices();
    for (int row = 0; row < choices->rowCount(); ++row)
        names << choices->data(choices->index(row), ReviewChoiceModel::PictureRole).toString();
    return names;
}

// The pictures expected for a selection: index 1 turns PuBtnWeek_n into PuBtnWeek_s, and -1 leaves
// the three unselected. The index must stay below 3.
QStringList picturesWith(int selected)
{
    QStringList names{"PuBtnDay_n", "PuBtnWeek_n", "PuBtnMonth_n"};
    if (selected >= 0)
        names[selected].replace("_n", "_s");
    return names;
}

} // namespace

// Lets the reviews travel through a test data column. The macro has to stand outside any namespace
// and before the first use of the type as such.
Q_DECLARE_METATYPE(Review)

class TestReminders : public QObject
{
    Q_OBJECT

private:
    // A new folder for each test; the database and the saved settings lie in it, so it must
    // outlive whatever has them open.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<Root> _root;
    // The handles through which a test looks into the installed fakes. They have to be replaced
    // along with the platform, as the test of a killed app does.
    FakePlatform _fake;

    // Presses confirm and returns what the dialog reported: a moment in seconds, or NaN when
    // nothing was chosen. Any number of close signals other than one gives -99, which is none of
    // the dialog's own answers.
    double confirm(AlarmSettingDialog &dialog)
    {
        QSignalSpy closed(&dialog, &AlarmSettingDialog::close);
        dialog.pressConfirm();
        return closed.count() == 1 ? closed.first().at(0).toDouble() : -99;
    }
    // The study record in the storage folder, with the set's row as an
    // earlier pass left it.
    std::unique_ptr<AppDB> seededDb()
    {
        // Opens the database in the storage root that init has set, so it must not be called
        // earlier.
        auto db = std::make_unique<AppDB>();
        db->insertProgressData(MONTH, DAY);
        // The values differ from what a booking writes: progress 1000 against 1023, one completion
        // against three, and an old review time. A row that was left alone can thus be told from a
        // rewritten one.
        db->updateProgressData(MONTH, DAY, 1000, 1, EARLIER);
        return db;
    }
    // Expects the row to exist, so seededDb has to come first; the rows are used without a test.
    QVariantMap row(AppDB &db)
    {
        QVariantMap found;
        db.selectDataAtDay(AppDB::PROGRESS_TABLE, MONTH, DAY,
                           [&](const AppDB::Rows &rows) { found = rows->first(); });
        return found;
    }
    // Books what the chooser answered for the open set, as its callers do.
    bool book(AppDB *db, int repeat, double answer)
    {
        // The answer is in seconds, as the chooser gives it, and repeat is the completion count to
        // be stored. The set is not passed in: currentSet takes the one init selected in
        // StudyData.
        return ReviewBooking(db, Root::notiHelper())
            .book(ReviewBooking::currentSet(), repeat, answer);
    }

private slots:
    // A queued signal or a signal spy can carry a LocalNotification only once the type is
    // registered.
    void initTestCase() { qRegisterMetaType<LocalNotification>(); }
    void init()
    {
        // The order matters: folder and clock first, then the settings that are kept in the
        // folder, then the open set and the fake platform, and Root last, since it works with all
        // of these.
        _dir = std::make_unique<QTemporaryDir>();
        AppSettings::setStorageRoot(_dir->path());
        AppSettings::setClock([] { return NOW; });
        // Closed before init so that the settings are opened in this test's folder and not kept
        // from the one before.
        LocalSaveData::close();
        LocalSaveData::init();
        LocalSaveData::setEnableAlarm(true);
        StudyData::reset();
        StudyData::selectLesson(9);
        // Opens day 6, which is set 2 of lesson 9; bookings made through currentSet land there.
        StudyData::selectSet(6, 2, 0);
        _fake = FakePlatform::install();
        _root = std::make_unique<Root>(nullptr);
    }
    void cleanup()
    {
        // Taken down in the opposite direction: Root before the platform it uses, and the folder
        // last, after the settings in it are closed.
        _root.reset();
        Platform::reset();
        LocalSaveData::close();
        // The clock is shared by the whole program, so the frozen time must not stay behind.
        AppSettings::setClock(nullptr);
        _dir.reset();
    }

    void preselection_data()
    {
        // repeat is the number of completions. It selects index repeat - 1 and stops at the last
        // choice, so 3 and 4 both give index 2, and 0 selects nothing.
        QTest::addColumn<int>("repeat");
        QTest::addColumn<int>("selected");
        QTest::addRow("0 nothing") << 0 << -1;
        QTest::addRow("1 one day") << 1 << 0;
        QTest::addRow("2 one week") << 2 << 1;
        QTest::addRow("3 thirty days") << 3 << 2;
        QTest::addRow("4 thirty days") << 4 << 2;
    }
    void preselection()
    {
        QFETCH(int, repeat);
        QFETCH(int, selected);
        AlarmSettingDialog dialog(repeat);
        QCOMPARE(dialog.selectedIndex(), selected);
        QCOMPARE(shownPictures(dialog), picturesWith(selected));
    }

    void tapsKeepAtMostOneChoice()
    {
        AlarmSettingDialog dialog(1);
        // Starts from index 0, which one completion preselects, so the first tap both clears a
        // button and sets another.
        QSignalSpy changed(dialog.choices(), &QAbstractItemModel::dataChanged);
        dialog.tapChoice(2);
        QCOMPARE(dialog.selectedIndex(), 2);
        QCOMPARE(shownPictures(dialog), picturesWith(2));
        // The button left and the one taken change, the third does not.
        QCOMPARE(changed.size(), 2);
        // The button that is left is reported first, then the one taken; the order is part of what
        // is checked.
        QCOMPARE(changed.at(0).at(0).toModelIndex().row(), 0);
        QCOMPARE(changed.at(1).at(0).toModelIndex().row(), 2);
        dialog.tapChoice(2); // the selected one again clears it
        QCOMPARE(dialog.selectedIndex(), -1);
        QCOMPARE(shownPictures(dialog), picturesWith(-1));
        // There are three choices, so index 5 must be ignored: no selection and no picture may
        // change.
        dialog.tapChoice(5);
        QCOMPARE(dialog.selectedIndex(), -1);
        QCOMPARE(shownPictures(dialog), picturesWith(-1));
    }

    void looks_data()
    {
        // The panel's size and resting place are the view's: the dialogs test.
        QTest::addColumn<bool>("simple");
        // The simple form differs in title and message alone; the button names and pictures
        // checked below are the same for both rows.
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addRow("full") << false << "학습완료"
                              << "학습한 내용을 완전히 잊기 전에\n복습할 시점을 정해주세요.";
        QTest::addRow("simple") << true << "학습예약"
                                << "학습하실 시점을 정해주세요";
    }
    void looks()
    {
        QFETCH(bool, simple);
        QFETCH(QString, title);
        QFETCH(QString, message);
        AlarmSettingDialog dialog(0, simple);
        QCOMPARE(dialog.title(), title);
        QCOMPARE(dialog.message(), message);
        const ReviewChoiceModel *choices = dialog.choices();
        QStringList names;
        // The pictures carry their text as an image, so these names are what a screen reader has
        // to go by.
        for (int row = 0; row < choices->rowCount(); ++row)
            names << choices->data(choices->index(row), ReviewChoiceModel::AccessibleNameRole)
                         .toString();
        QCOMPARE(names, QStringList({"1일 뒤 복습", "1주일 뒤 복습", "30일 뒤 복습"}));
        QCOMPARE(ReviewChoiceModel::pictureNames(),
                 QStringList({"PuBtnDay_n", "PuBtnDay_s", "PuBtnWeek_n", "PuBtnWeek_s",
                              "PuBtnMonth_n", "PuBtnMonth_s"}));
    }

    void bookingSchedulesTheSetsReminder_data()
    {
        QTest::addColumn<int>("choice");
        QTest::addColumn<int>("delay");
        QTest::addColumn<QString>("body");
        // Delays in seconds: 24 * 3600 = 86400 for a day, 7 times that is 604800, and 30 times
        // that is 2592000.
        QTest::addRow("one day") << 0 << 86400 << "암기한지 1일 경과 되었습니다.";
        QTest::addRow("one week") << 1 << 604800 << "암기한지 일주일 경과 되었습니다.";
        QTest::addRow("thirty days") << 2 << 2592000 << "암기한지 30일 경과 되었습니다.";
    }
    void bookingSchedulesTheSetsReminder()
    {
        QFETCH(int, choice);
        QFETCH(int, delay);
        QFETCH(QString, body);
        // choice + 1 completions preselect exactly this choice, so the test can confirm without a
        // tap.
        AlarmSettingDialog dialog(choice + 1);
        const double moment = confirm(dialog);
        // For one day: floor(1766448000.789) + 86400 = 1766534400, a whole second although the
        // clock is not on one.
        QCOMPARE(moment, std::floor(NOW / 1000) + delay);
        // The chooser only reports.
        QVERIFY(_fake.notifications->scheduled.isEmpty());
        // Booked a little later, past a whole second: still the same choice.
        AppSettings::setClock([] { return NOW + 1500; });
        auto db = seededDb();
        // The clock now stands 1.5 s later, so less than a full day is left until the moment. The
        // body must still say one day, which means the choice is found by nearness and not by an
        // exact difference.
        QVERIFY(book(db.get(), choice + 1, moment));
        // Seconds become milliseconds on the way into the row; the notification's fire time
        // further down uses the same unit.
        QCOMPARE(row(*db).value("pushtime").toDouble(), moment * 1000);
        QCOMPARE(_fake.notifications->scheduled.size(), 1);
        const LocalNotification n = _fake.notifications->scheduled.first();
        QCOMPARE(n.id, SET_ID);
        QCOMPARE(n.title, QStringLiteral("다시 공부할 시간!"));
        QCOMPARE(n.body, body);
        QCOMPARE(n.channel, QStringLiteral("resv"));
        QCOMPARE(n.colour, QStringLiteral("#E1676B"));
        QCOMPARE(n.fireTime, moment * 1000);
        // The payload is JSON and is what a tapped reminder has to find its set by, so its two
        // numbers are read back here.
        const QJsonObject payload = QJsonDocument::fromJson(n.payload.toUtf8()).object();
        QCOMPARE(payload.value("currentMonth").toInt(), 9); // the lesson index
        QCOMPARE(payload.value("currentDay").toInt(), 6);
    }

    // With the alarm off the review time is still stored, because the booking is part of the study
    // record; only the notification is left out.
    void alarmOffStoresButSchedulesNothing()
    {
        LocalSaveData::setEnableAlarm(false);
        AlarmSettingDialog dialog(1);
        const double moment = confirm(dialog);
        QVERIFY(moment > 0);
        auto db = seededDb();
        QVERIFY(book(db.get(), 1, moment));
        QCOMPARE(row(*db).value("pushtime").toDouble(), moment * 1000);
        QVERIFY(_fake.notifications->scheduled.isEmpty());
    }

    // Every answer of the chooser, with the alarm on or off and a store that
    // takes the write or refuses it.
    void bookingStoresAndReminds_data()
    {
        // NaN is the chooser's answer when confirm is pressed with nothing selected, and -1 its
        // answer for the close button. Neither is a time, so neither may reach the row.
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::addColumn<int>("choice"); // -1: the answer below
        QTest::addColumn<double>("answer");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<bool>("stores");
        QTest::addColumn<bool>("reminded");
        // Two alarm states, two stores and four answers make 16 rows. A reminder remains only
        // where a time was chosen, the alarm is on and the store takes the write.
        for (bool alarm : {true, false}) {
            for (bool stores : {true, false}) {
                const QString how = QStringLiteral(", alarm %1, store %2")
                                        .arg(alarm ? "on" : "off", stores ? "takes" : "refuses");
                QTest::addRow("one day%s", qPrintable(how))
                    << 0 << 0.0 << alarm << stores << (alarm && stores);
                QTest::addRow("thirty days%s", qPrintable(how))
                    << 2 << 0.0 << alarm << stores << (alarm && stores);
                QTest::addRow("no choice%s", qPrintable(how))
                    << -1 << nan << alarm << stores << false;
                QTest::addRow("close button%s", qPrintable(how))
                    << -1 << -1.0 << alarm << stores << false;
            }
        }
    }
    void bookingStoresAndReminds()
    {
        QFETCH(int, choice);
        QFETCH(double, answer);
        QFETCH(bool, alarm);
        QFETCH(bool, stores);
        QFETCH(bool, reminded);
        LocalSaveData::setEnableAlarm(alarm);
        // The chosen moment is worked out here from the fixed clock; for choice -1 the answer of
        // the data row stays as it is.
        if (choice >= 0)
            answer = ReviewBooking::momentOf(choice, NOW);
        // Seeded in the refusing case too: that booking goes to the other database, and this row
        // then shows that nothing was changed.
        auto db = seededDb();
        // A database below a file: it can be neither read nor made.
        QFile blocker(_dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppDB broken(_dir->filePath("blocker/db.sql"));
        QCOMPARE(broken.openState(), AppDB::OpenState::Unavailable);

        // The return value reports the store alone. It is true with the alarm off and for an
        // answer without a time, as long as the write went through.
        QCOMPARE(book(stores ? db.get() : &broken, 3, answer), stores);
        const QVariantMap stored = row(*db);
        // A booking also finishes the set: progress goes from 1000 to 1023 and the count to the 3
        // passed in, even when no review time was chosen.
        QCOMPARE(stored.value("progress").toInt(), stores ? 1023 : 1000);
        QCOMPARE(stored.value("repeat").toInt(), stores ? 3 : 1);
        // Without a choice the earlier review time is kept, not cleared; a refused write leaves it
        // as well.
        QCOMPARE(stored.value("pushtime").toDouble(),
                 stores && choice >= 0 ? answer * 1000 : EARLIER);
        const QList<LocalNotification> pending = _fake.notifications->pending();
        // pending is what is left in the end, while scheduled, checked further down, records what
        // was ever handed over. A withdrawn reminder is in the second but not in the first.
        QCOMPARE(pending.size(), reminded ? 1 : 0);
        if (reminded) {
            QCOMPARE(pending.first().id, SET_ID);
            QCOMPARE(pending.first().fireTime, answer * 1000);
            QCOMPARE(pending.first().body, NotificationsHelper::reviewBody(choice));
        }
        // Refused: the reminder scheduled for it is withdrawn.
        QCOMPARE(_fake.notifications->scheduled.size(), choice >= 0 && alarm ? 1 : 0);
        // The cancel has to name this set's id, and it must not come when the booking was stored
        // or when nothing had been scheduled.
        QCOMPARE(_fake.notifications->cancelledIds.contains(SET_ID),
                 choice >= 0 && alarm && !stores);
        // A refused booking is told, a stored one is not.
        QCOMPARE(_fake.toast->texts,
                 stores ? QStringList() : QStringList{ReviewBooking::NOT_STORED_TOAST});
    }

    void choiceOfReadsTheChoiceBack_data()
    {
        QTest::addColumn<int>("choice");
        // The learner may take a while between choosing and booking, so the time left is always a
        // little shorter than the choice.
        QTest::addColumn<double>("later"); // ms between the chooser and the booking
        QTest::addRow("one day, at once") << 0 << 0.0;
        QTest::addRow("one week, a minute on") << 1 << 60000.0;
        QTest::addRow("thirty days, an hour on") << 2 << 3600000.0;
    }
    void choiceOfReadsTheChoiceBack()
    {
        QFETCH(int, choice);
        QFETCH(double, later);
        // An hour on, thirty days have shrunk from 2592000 to 2588400 seconds and must still read
        // as index 2.
        QCOMPARE(ReviewBooking::choiceOf(ReviewBooking::momentOf(choice, NOW), NOW + later),
                 choice);
    }

    void noChoiceAndCloseButton()
    {
        AlarmSettingDialog none(0);
        // NaN is unequal to itself, so a plain comparison could never succeed here.
        QVERIFY(std::isnan(confirm(none)));
        // Two completions preselect one week; the close button must report -1 all the same and not
        // that choice.
        AlarmSettingDialog closing(2);
        QSignalSpy closed(&closing, &AlarmSettingDialog::close);
        closing.pressClose();
        closing.pressClose();
        // The first press settles the dialog. Neither a second close nor a confirm after it may
        // send another answer, or the set would be booked twice.
        closing.pressConfirm();
        QCOMPARE(closed.count(), 1);
        QCOMPARE(closed.first().at(0).toDouble(), -1.0);
        QVERIFY(_fake.notifications->scheduled.isEmpty());
    }

    void confirmIsHandledOnce()
    {
        AlarmSettingDialog dialog(1);
        QSignalSpy closed(&dialog, &AlarmSettingDialog::close);
        dialog.pressConfirm();
        dialog.pressConfirm();
        // A tap after confirming must not move the selection away from what was reported.
        dialog.tapChoice(1);
        QCOMPARE(closed.count(), 1);
        QCOMPARE(dialog.selectedIndex(), 0);
        QCOMPARE(shownPictures(dialog), picturesWith(0));
    }

    // Cancelling needs support only: a permission withdrawn after scheduling
    // must not keep a cancelled reminder pending (permissionWithdrawnAfterScheduling).
    void cancelNeedsSupport_data()
    {
        // The four flags vary support and permission one at a time; a missing permission changes
        // nothing about cancelling, a missing support stops it.
        QTest::addColumn<bool>("supported");
        QTest::addColumn<bool>("permission");
        QTest::addColumn<bool>("cancelled");
        QTest::addColumn<bool>("allCancelled");
        QTest::addRow("both") << true << true << true << true;
        QTest::addRow("no permission") << true << false << true << true;
        QTest::addRow("unsupported") << false << true << false << false;
    }
    void cancelNeedsSupport()
    {
        QFETCH(bool, supported);
        QFETCH(bool, permission);
        QFETCH(bool, cancelled);
        QFETCH(bool, allCancelled);
        // Set directly on the fake before the helper is used, so both calls below meet the state
        // of the data row.
        _fake.notifications->supported = supported;
        _fake.notifications->permissionGranted = permission;
        NotificationsHelper *helper = Root::notiHelper();
        QVERIFY(helper);
        helper->cancel(306);
        helper->cancelAll();
        QCOMPARE(_fake.notifications->cancelledIds.contains(306), cancelled);
        // Counts calls of cancelAll itself, apart from the ids recorded for single cancels, so one
        // cannot stand in for the other.
        QCOMPARE(_fake.notifications->cancelAllCalls > 0, allCancelled);
    }

    // The learner switches the app's notifications off in the system's
    // settings after a review was booked, then cancels that review.
    void permissionWithdrawnAfterScheduling_data()
    {
        QTest::addColumn<bool>("cancelWhileWithdrawn");
        QTest::addRow("review kept") << false;
        QTest::addRow("review cancelled") << true;
    }
    void permissionWithdrawnAfterScheduling()
    {
        QFETCH(bool, cancelWhileWithdrawn);
        FakeNotificationService *service = _fake.notifications;
        service->permissionGranted = true;
        // Set up after the starting permission is written, so it counts just the two changes made
        // through setPermission.
        QSignalSpy changed(service, &LocalNotificationService::permissionChanged);
        AlarmSettingDialog dialog(1);
        auto db = seededDb();
        // Goes the learner's way, chooser first and then booking, so the reminder under test is a
        // real one for set 306.
        QVERIFY(book(db.get(), 1, confirm(dialog)));
        const int id = NotificationsHelper::setNotificationId(MONTH, DAY);

        service->setPermission(false);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toBool(), false);
        // Asked through Platform, the way the app sees it, and not through the fake's own field.
        QVERIFY(!Platform::notifications()->hasPermission());
        // The phone keeps what was booked, to show it once allowed again.
        QCOMPARE(service->pending().size(), 1);
        if (cancelWhileWithdrawn)
            Root::notiHelper()->cancel(id);

        service->setPermission(true);
        QCOMPARE(changed.count(), 2);
        // With the permission back, a kept review is pending again and a cancelled one must not
        // return.
        QCOMPARE(service->pending().isEmpty(), cancelWhileWithdrawn);
        if (!cancelWhileWithdrawn)
            QCOMPARE(service->pending().first().id, id);
    }

    // The system holds fewer reminders than the app may book (iOS: 64 of up
    // to 100 sets); every booking stays pending and the earliest are held.
    void pendingLimitReached()
    {
        FakeNotificationService *service = _fake.notifications;
        // A limit of 2 brings out with four bookings what would otherwise take more than 64.
        service->systemLimit = 2;
        QCOMPARE(Platform::notifications()->pendingLimit(), 2);
        NotificationsHelper *helper = Root::notiHelper();
        const double day = 86400 * 1000.0;
        const auto ids = [](const QList<LocalNotification> &list) {
            QList<int> result;
            for (const LocalNotification &n : list)
                result.append(n.id);
            return result;
        };
        // Booked out of time order on purpose. pending sorts by fire time, so day 1, day 7 and day
        // 30 come out as 102, 103, 101, and the system holds the first two.
        helper->scheduleSetReview(0, 1, 0, 2, NOW + 30 * day); // 101
        helper->scheduleSetReview(0, 2, 0, 0, NOW + day);      // 102
        helper->scheduleSetReview(0, 3, 0, 1, NOW + 7 * day);  // 103
        QCOMPARE(ids(service->pending()), QList<int>({102, 103, 101}));
        QCOMPARE(ids(service->held()), QList<int>({102, 103}));

        // A sooner booking takes the place of the latest held one, which waits.
        helper->scheduleSetReview(1, 0, 4, 0, NOW + 2 * day); // 200
        // By time the list is now 102 (day 1), 200 (day 2), 103 (day 7), 101 (day 30); the limit
        // cuts after the second, so 103 loses its place but stays booked.
        QCOMPARE(ids(service->held()), QList<int>({102, 200}));
        QCOMPARE(service->pending().size(), 4);

        // Room frees as held ones are cancelled or fall due.
        helper->cancel(102);
        // Without 102 the next in time moves up, which brings 103 back without a new booking.
        QCOMPARE(ids(service->held()), QList<int>({200, 103}));
        // 200 falls due and leaves the list, so 101 gets its first turn among the held ones.
        service->fireArrived(service->held().first());
        QCOMPARE(ids(service->held()), QList<int>({103, 101}));
        // Booking a held set again replaces it rather than taking more room.
        helper->scheduleSetReview(0, 3, 0, 2, NOW + 40 * day);
        // 103 moves from day 7 to day 40 and now stands behind 101 at day 30; the count of 2 shows
        // that the old entry is gone.
        QCOMPARE(ids(service->held()), QList<int>({101, 103}));
        QCOMPARE(service->pending().size(), 2);
    }

    // The phone ends the app with reminders booked; the next start finds them
    // and hears of what fell due meanwhile only once it can listen.
    void killedWithRemindersPending_data()
    {
        // The reminders are due on day 1 and day 7, so starts after 0.5, 2 and 8 days find none,
        // one or both of them due.
        QTest::addColumn<double>("restartAfterDays");
        QTest::addColumn<bool>("tapped");
        QTest::addColumn<QList<int>>("arrived");
        QTest::addColumn<QList<int>>("stillPending");
        QTest::addRow("none due") << 0.5 << false << QList<int>() << QList<int>({102, 103});
        QTest::addRow("one due") << 2.0 << false << QList<int>({102}) << QList<int>({103});
        QTest::addRow("both due, one tapped")
            << 8.0 << true << QList<int>({102, 103}) << QList<int>();
    }
    void killedWithRemindersPending()
    {
        QFETCH(double, restartAfterDays);
        QFETCH(bool, tapped);
        QFETCH(QList<int>, arrived);
        QFETCH(QList<int>, stillPending);
        const double day = 86400 * 1000.0;
        Root::notiHelper()->scheduleSetReview(0, 2, 0, 0, NOW + day);
        Root::notiHelper()->scheduleSetReview(0, 3, 0, 1, NOW + 7 * day);
        // Copied before the services are taken down; it plays the part of what the phone remembers
        // while the app is not running.
        const QList<LocalNotification> kept = _fake.notifications->pending();

        // Killed: the services go, the list of record stays.
        _root.reset();
        // The reminder that opened the app, if any. The first of the list is the soonest, 102.
        std::optional<LocalNotification> tap;
        if (tapped)
            tap = kept.first();
        auto *next = FakeNotificationService::startAgain(kept, NOW + restartAfterDays * day, tap);
        // The same order as in init: the platform first, then the Root that connects to it.
        _fake = FakePlatform::install(next);
        _root = std::make_unique<Root>(nullptr);
        QSignalSpy arrivals(next, &LocalNotificationService::notificationArrived);
        QSignalSpy selections(next, &LocalNotificationService::notificationSelected);
        QCOMPARE(arrivals.count(), 0); // not before the app has connected

        // What fell due is delivered from the event loop, so it has to run once before anything
        // can be counted; the 0 above shows that nothing came during the start.
        QTest::qWait(20);
        QList<int> arrivedIds;
        for (const QList<QVariant> &args : arrivals)
            arrivedIds.append(args.at(0).value<LocalNotification>().id);
        // Order counts: the reminders arrive as they fell due, 102 before 103.
        QCOMPARE(arrivedIds, arrived);
        QCOMPARE(selections.count(), tapped ? 1 : 0);
        // The tapped reminder must come back whole, payload included, since the app opens the set
        // from it.
        if (tapped)
            QCOMPARE(selections.first().at(0).value<LocalNotification>(), kept.first());
        QList<int> pendingIds;
        for (const LocalNotification &n : next->pending())
            pendingIds.append(n.id);
        QCOMPARE(pendingIds, stillPending);

        // What is still booked can be cancelled after the start, as before.
        for (int id : stillPending)
            Root::notiHelper()->cancel(id);
        QVERIFY(next->pending().isEmpty());
    }

    // A start makes the pending reminders match the booked reviews: it
    // withdraws those that no booking stands behind (an app stopped between
    // scheduling one and storing its review time) and, with the alarm on,
    // schedules again those a booking ahead has lost.
    void startReconcilesReminders_data()
    {
        const double day = 86400 * 1000.0;
        QTest::addColumn<QList<Review>>("booked");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QList<double>>("silent");
        QTest::addColumn<QList<int>>("kept");
        QTest::addColumn<QList<int>>("restored");
        // These two match the reminders the test schedules, 102 on day 1 and 103 on day 7. A data
        // row alters one side: a booking missing, moved by a second, added, or already past.
        const Review two{0, 2, 1, NOW + day}, three{0, 3, 2, NOW + 7 * day};
        QTest::addRow("both booked") << QList<Review>{two, three} << true << QList<double>{}
                                     << QList<int>{102, 103, 7} << QList<int>{};
        QTest::addRow("one not booked") << QList<Review>{three} << true << QList<double>{}
                                        << QList<int>{103, 7} << QList<int>{};
        // A reminder counts as matching only when its time agrees as well: one second off, 102 is
        // withdrawn and scheduled again, so it appears both as kept and as restored.
        QTest::addRow("booked at another time")
            << QList<Review>{{0, 2, 1, NOW + day + 1000}, three} << true << QList<double>{}
            << QList<int>{102, 103, 7} << QList<int>{102};
        QTest::addRow("nothing booked")
            << QList<Review>{} << true << QList<double>{} << QList<int>{7} << QList<int>{};
        QTest::addRow("a booking lost its reminder")
            << QList<Review>{two, three, {1, 9, 3, NOW + 30 * day}} << true << QList<double>{}
            << QList<int>{102, 103, 209, 7} << QList<int>{209};
        QTest::addRow("a booking already due gets none")
            << QList<Review>{two, three, {1, 9, 3, NOW - 1000}} << true << QList<double>{}
            << QList<int>{102, 103, 7} << QList<int>{};
        QTest::addRow("alarm off: nothing restored")
            << QList<Review>{two, three, {1, 9, 3, NOW + 30 * day}} << false << QList<double>{}
            << QList<int>{102, 103, 7} << QList<int>{};
        // Bookings are marked silent by their review time, so listing that time is enough to keep
        // 209 from being restored although the alarm is on.
        QTest::addRow("left silent by the alarm switch")
            << QList<Review>{two, three, {1, 9, 3, NOW + 30 * day}} << true
            << QList<double>{NOW + 30 * day} << QList<int>{102, 103, 7} << QList<int>{};
    }
    void startReconcilesReminders()
    {
        QFETCH(QList<Review>, booked);
        QFETCH(bool, alarm);
        QFETCH(QList<double>, silent);
        QFETCH(QList<int>, kept);
        QFETCH(QList<int>, restored);
        const double day = 86400 * 1000.0;
        Root::notiHelper()->scheduleSetReview(0, 2, 0, 0, NOW + day);
        Root::notiHelper()->scheduleSetReview(0, 3, 0, 1, NOW + 7 * day);
        // Not the app's reminder channel: left alone.
        LocalNotification other;
        other.id = 7;
        other.channel = QStringLiteral("other");
        other.fireTime = NOW + day;
        _fake.notifications->schedule(other);

        // Returns the ids it scheduled again. Reminders it withdrew are not in the answer and show
        // in the pending list instead.
        QCOMPARE(Root::notiHelper()->reconcile(booked, NOW, alarm, silent), restored);
        QList<int> pendingIds;
        for (const LocalNotification &n : _fake.notifications->pending())
            pendingIds.append(n.id);
        // Compares as if id 7 were 1000, which puts the foreign reminder last, as the expected
        // lists have it.
        std::sort(pendingIds.begin(), pendingIds.end(),
                  [](int a, int b) { return (a == 7 ? 1000 : a) < (b == 7 ? 1000 : b); });
        QCOMPARE(pendingIds, kept);
        // A restored reminder reads as a booking of that set would: lesson 6
        // holds month 1 day 9, and three completions preselect thirty days.
        for (const LocalNotification &n : _fake.notifications->pending()) {
            // Only a restored 209 is looked at in full; data rows without it pass through the loop
            // with no further check.
            if (n.id != 209)
                continue;
            QCOMPARE(n.title, NotificationsHelper::REVIEW_TITLE);
            QCOMPARE(n.body, NotificationsHelper::reviewBody(2));
            QCOMPARE(n.fireTime, NOW + 30 * day);
            QCOMPARE(n.payload, NotificationsHelper::reviewPayload(6, 9));
        }
    }

    // Switching the alarm on leaves the bookings of the time it was off
    // without a reminder, and a later start does not bring them back.
    void alarmSwitchedOnLeavesOldBookingsSilent()
    {
        const double day = 86400 * 1000.0;
        // A database of its own, handed to Root because the setting screen reaches the study
        // record through it.
        AppDB db(_dir->filePath("study.sql"));
        Root::setAppDB(&db);
        // Month 0, day 0 needs no insert: a new database file already holds that row.
        db.updateProgressData(0, 0, 1023, 1, NOW + day);
        SettingScreen settings;
        // The alarm is on after init, so it is switched off first. Switching it on again is the
        // step that notes the review times still ahead as silent.
        settings.setSwitch(SettingRowModel::AlarmRow, false);
        settings.setSwitch(SettingRowModel::AlarmRow, true);
        // The list can be absent, so it is checked before the lines below read it.
        QVERIFY(LocalSaveData::silentReviewTimes());
        QCOMPARE(*LocalSaveData::silentReviewTimes(), QList<double>{NOW + day});
        // The booking lies a day ahead and has no reminder, so with the alarm on it would be
        // restored; the noted time alone prevents that.
        QCOMPARE(Root::notiHelper()->reconcile(Root::bookedReviews(&db), NOW, true,
                                               *LocalSaveData::silentReviewTimes()),
                 QList<int>{});
        QVERIFY(_fake.notifications->pending().isEmpty());
        // The database is a local variable, so Root must let go of it before the function ends.
        Root::setAppDB(nullptr);
    }
};

// Runs without a graphical application: the dialogs and the setting screen are used as plain
// objects with no view, and the event loop that qWait needs is there all the same.
QTEST_GUILESS_MAIN(TestReminders)
#include "tst_reminders.moc"
