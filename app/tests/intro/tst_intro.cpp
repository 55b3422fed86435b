/*
 * Runs the intro screen against a throwaway storage folder and checks where it navigates, which
 * lesson it restores, how it reacts to an unusable database and when a promotion is announced.
 * Before each test init() builds new save data, a database and a net manager and registers them
 * with Root; cleanup() takes them out again before destroying them. A test typically prepares
 * saved state, calls runIntro() and then looks at the signals and the static state left behind.
 * The clock is fixed, so limits in time can be tested to the millisecond.
 */
#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/PromotionCheck.h"
#include "manager/PromotionEntry.h"
#include "net/NetManager.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"
#include "view/screens/IntroScreen.h"
#include "view/screens/MainScreen.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The picture address is a closed loopback port: nothing leaves the machine.
const char *AD_FILE = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                      "<ads><app><id>7</id><load>%1</load>"
                      "<imgurl>http://127.0.0.1:9/ad/promo.png</imgurl>"
                      "<market_url_ios>https://apps.apple.com/app/id1</market_url_ios>"
                      "<market_url_and>market://details?id=x.y</market_url_and></app>"
                      "<app><id>8</id><load>true</load></app></ads>";

// The fixed current time in milliseconds. Whole numbers of this size are exact in a double, so
// adding or subtracting a single millisecond is reliable.
constexpr double NOW = 1766448000000.0;

} // namespace

// Lets an entry travel in a QVariant, which is how QSignalSpy records it and how promotionTiming()
// reads it back.
Q_DECLARE_METATYPE(PromotionEntry)

class TestIntro : public QObject
{
    Q_OBJECT

private:
    // Has to outlive the database and the save data, whose files lie in it.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<AppDB> _db;
    std::unique_ptr<NetManager> _net;

    // The promotion file is read from storage through the same loader.
    void writeAd(const QByteArray &content)
    {
        // Opening a file does not create its folders. The path has to match the siteFtp setting
        // made in init(), with ad/ad_contents.xml below it.
        QDir(_dir->path()).mkpath("site/ad");
        QFile f(_dir->filePath("site/ad/ad_contents.xml"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
    }

    // Runs the intro screen once and reports what it sent.
    QStringList runIntro()
    {
        // Each run gets a new screen, while static state such as StudyData carries over. That lets
        // a test run the intro twice and compare.
        IntroScreen intro;
        // Connected before initialize(), so signals sent during that call are recorded.
        QSignalSpy sent(&intro, &BaseScreen::navigate);
        intro.initialize();
        QStringList signalNames;
        for (const QList<QVariant> &args : sent)
            signalNames << args.at(0).toString();
        return signalNames;
    }

private slots:
    // Qt Test calls this before every test function and again for every data row.
    void init()
    {
        qRegisterMetaType<PromotionEntry>();
        _dir = std::make_unique<QTemporaryDir>();
        // The root is switched before the save data is reopened and the database is created, so
        // that both start from the new empty folder.
        AppSettings::setStorageRoot(_dir->path());
        AppSettings::setSetting("siteFtp", QStringLiteral("app-storage:/site/"));
        AppSettings::setClock([] { return NOW; });
        LocalSaveData::close();
        LocalSaveData::init();
        // Static state outlives a test. A selection left from an earlier one would keep the intro
        // from restoring the saved lesson.
        StudyData::reset();
        _db = std::make_unique<AppDB>();
        _net = std::make_unique<NetManager>();
        // Root gets a plain pointer; the fixture remains the owner.
        Root::setAppDB(_db.get());
        Root::setNetManager(_net.get());
        PromotionCheck::instance()->reset();
    }
    // Runs after failed tests too. Root lets go of the pointers before the objects die, and the
    // folder is removed last, once the files in it are closed.
    void cleanup()
    {
        Root::setAppDB(nullptr);
        Root::setNetManager(nullptr);
        _net.reset();
        _db.reset();
        LocalSaveData::close();
        AppSettings::resetSettings();
        AppSettings::setClock(nullptr);
        _dir.reset();
    }

    void freshInstall()
    {
        // The file says that the promotion is on, so its absence below comes from the first start
        // and not from the file.
        writeAd(QString(AD_FILE).arg("true").toUtf8());
        QSignalSpy due(PromotionCheck::instance(), &PromotionCheck::promotionDue);
        QCOMPARE(runIntro(), QStringList{MainScreen::STUDY_ROOM_SCREEN});
        QVERIFY(LocalSaveData::didMigrate());
        QCOMPARE(StudyData::currentLesson(), 0);
        QCOMPARE(StudyData::currentMonth(), 0);
        // No set opened yet: no promotion check at all.
        QVERIFY(!PromotionCheck::instance()->started());
        // Gives a late signal the chance to arrive before the count is taken.
        QTest::qWait(50);
        QCOMPARE(due.count(), 0);
    }

    // The migrated flag decides which step meets the broken database first: unset, the migration
    // runs and fails; set, it is skipped and the read of the month table fails.
    void unusableDatabaseEndsInTheQuitDialog_data()
    {
        QTest::addColumn<bool>("migrated");
        QTest::addRow("migration fails") << false;
        QTest::addRow("month table read fails") << true;
    }
    void unusableDatabaseEndsInTheQuitDialog()
    {
        QFETCH(bool, migrated);
        LocalSaveData::setDidMigrate(migrated);
        // A database that could not be made: every statement fails.
        QFile blocker(_dir->filePath("blocker"));
        // An ordinary file takes the place of a folder, so blocker/db.sql below cannot be created.
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppDB broken(_dir->filePath("blocker/db.sql"));
        QCOMPARE(int(broken.openState()), int(AppDB::OpenState::Unavailable));
        Root::setAppDB(&broken);
        Root root(nullptr);
        QSignalSpy finished(&root, &Root::startFinished);
        // No study room, no waiting: the dialog whose button quits.
        QCOMPARE(runIntro(), QStringList());
        // The cast gives null if no pop-up is open or the top one is of another type, and the next
        // line catches both.
        auto *dialog = qobject_cast<ConfirmDialog *>(PopUpManager::instance()->top());
        QVERIFY(dialog);
        QCOMPARE(dialog->content(), Root::DB_STORAGE_MESSAGE);
        QVERIFY(!dialog->hasNo());
        // The start is reported as finished exactly once, even though it ended in the dialog.
        QCOMPARE(finished.size(), 1);
        // The pop-up manager is shared and cleanup() does not empty it, so the dialog would
        // otherwise stay for the next test.
        PopUpManager::instance()->removeAll();
        // Must happen before the local database goes out of scope, or Root would be left pointing
        // at a destroyed object.
        Root::setAppDB(_db.get());
    }

    void restoresTheLastLesson()
    {
        LocalSaveData::setLatestStudyLesson(9);
        LocalSaveData::setLatestStudyMonth(2);
        runIntro();
        QCOMPARE(StudyData::currentLesson(), 9);
        QCOMPARE(StudyData::currentMonth(), 2);
        // A selection made earlier in this run is kept.
        StudyData::selectLesson(4);
        runIntro();
        QCOMPARE(StudyData::currentLesson(), 4);
        // Selecting a lesson sets the month as well: lesson 4 gives month 4 / 4 = 1, both counted
        // from 0.
        QCOMPARE(StudyData::currentMonth(), 1);
    }

    void migrationRunsOncePerInstall()
    {
        // The migration turns this stored 100 into 1023. Writing 100 again and starting once more
        // shows whether it ran twice, since a second pass would make it 1023 again.
        _db->updateProgressData(0, 0, 100, 1, NOW + 1000);
        runIntro();
        AppDB::Rows rows;
        // The rows are read right after the call, so this relies on the callback running before
        // selectDataAtDay() returns.
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 0, [&](const AppDB::Rows &r) { rows = r; });
        QCOMPARE(rows->first().value("progress").toInt(), 1023);
        // Later starts leave the rows alone.
        _db->updateProgressData(0, 0, 100);
        runIntro();
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 0, [&](const AppDB::Rows &r) { rows = r; });
        QCOMPARE(rows->first().value("progress").toInt(), 100);
    }

    void promotionTiming_data()
    {
        QTest::addColumn<QString>("load");
        QTest::addColumn<double>("closedAt");
        QTest::addColumn<bool>("shown");
        // NaN marks the rows in which no closing time is saved. It is unequal even to itself, so
        // the test has to ask with isnan().
        const double nan = std::nan("");
        QTest::addRow("never closed") << "true" << nan << true;
        QTest::addRow("closed at 0") << "true" << 0.0 << true;
        QTest::addRow("closed a day ago") << "true" << NOW - 86400000 << false;
        // Three days are 3 * 86400000 = 259200000 ms. The limit is strict: at exactly that age the
        // promotion stays away, one millisecond later it is due.
        QTest::addRow("exactly three days ago") << "true" << NOW - 259200000 << false;
        QTest::addRow("just over three days ago") << "true" << NOW - 259200001 << true;
        QTest::addRow("switched off") << "false" << nan << false;
        // Only the text "false" switches it off here; "yes" behaves like "true".
        QTest::addRow("any other load text") << "yes" << nan << true;
    }
    void promotionTiming()
    {
        QFETCH(QString, load);
        QFETCH(double, closedAt);
        QFETCH(bool, shown);
        writeAd(QString(AD_FILE).arg(load).toUtf8());
        // Without this flag the intro would not start the check at all, as freshInstall() shows.
        LocalSaveData::setIsShowInfo(true);
        if (!std::isnan(closedAt))
            LocalSaveData::setCloseAdTimeStamp(closedAt);
        QSignalSpy due(PromotionCheck::instance(), &PromotionCheck::promotionDue);
        runIntro();
        QVERIFY(PromotionCheck::instance()->started());
        if (shown) {
            // Relies on the signal coming after runIntro() has returned, since wait() ignores
            // earlier ones.
            QVERIFY(due.wait(2000));
            const auto entry = due.first().at(0).value<PromotionEntry>();
            QCOMPARE(entry.id, QStringLiteral("7")); // the first app element only
            QCOMPARE(entry.imgurl, QStringLiteral("http://127.0.0.1:9/ad/promo.png"));
            QCOMPARE(entry.marketUrlAnd, QStringLiteral("market://details?id=x.y"));
        } else {
            // Absence can only be shown by waiting a while; a signal later than 100 ms would go
            // unnoticed.
            QTest::qWait(100);
            QCOMPARE(due.count(), 0);
        }
    }

    // Closing stores the current time of the fixed clock. The same strict three-day limit is then
    // checked on isDue() directly, without running the intro.
    void closingKeepsItAway()
    {
        PromotionCheck::instance()->closedByLearner();
        QCOMPARE(LocalSaveData::closeAdTimeStamp(), NOW);
        QVERIFY(!PromotionEntry::isDue(LocalSaveData::closeAdTimeStamp(), NOW + 259200000));
        QVERIFY(PromotionEntry::isDue(LocalSaveData::closeAdTimeStamp(), NOW + 259200001));
    }

    void unreadablePromotionFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addRow("not xml") << QByteArray("{\"app\": 1}");
        QTest::addRow("no app element") << QByteArray("<ads><banner/></ads>");
        // The id was complete before the text broke off, yet a half-read entry must not be
        // returned.
        QTest::addRow("broken xml") << QByteArray("<ads><app><id>1</id><load>true</lo");
        QTest::addRow("empty") << QByteArray();
    }
    void unreadablePromotionFiles()
    {
        QFETCH(QByteArray, content);
        QVERIFY(!PromotionEntry::parse(QString::fromUtf8(content)));
    }

    void missingPromotionFileShowsNothing()
    {
        // The check is allowed to run, so the missing file is the only reason for silence. The
        // intro still has to reach the study room.
        LocalSaveData::setIsShowInfo(true);
        QSignalSpy due(PromotionCheck::instance(), &PromotionCheck::promotionDue);
        QCOMPARE(runIntro(), QStringList{MainScreen::STUDY_ROOM_SCREEN});
        QTest::qWait(100);
        QCOMPARE(due.count(), 0);
    }
};

// An application object without a GUI is enough: the tests need an event loop but open no window.
QTEST_GUILESS_MAIN(TestIntro)
#include "tst_intro.moc"
