// The first week's road, stopped dead by a SIGKILL at a random one of its
// writes (the store, a durable file, the study database) and started again:
// nothing the learner was shown as done is lost, and they can go on from
// where they were. The road runs in stages, each a child process of this test
// on the storage the stage before left; a clean run first counts every
// stage's writes and keeps those storages, so that a kill run replays only the
// stage its write falls in. Runs: VEMBRIK_KILL_RUNS (every write when it is at
// least their number); VEMBRIK_KILL_SEED replays a run's picks, and
// VEMBRIK_KILL_WRITES (write numbers, comma-separated) kills at those.
#include "AppDriver.h"
#include "FakeBusService.h"
#include "FakeNotificationServer.h"
#include "Root.h"
#include "UiQuery.h"
#include "WeekRoad.h"
#include "appdata/AppDB.h"
#include "appdata/LocalSaveData.h"
#include "base/DurableFile.h"
#include "platform/desktop/NotificationStore.h"
#include "utils/NotificationsHelper.h"
#include "utils/ShuffleArray.h"
#include "view/fx/PlayDock.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyItemScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QProcess>
#include <QQuickItem>
#include <QRandomGenerator>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <csignal>
#include <numeric>
#include <vector>

using M = MainScreen;
using UiQuery::childNamed;

namespace {

constexpr int SOUND_MS = 60;
constexpr int NEXT_WORD_MS = 50;
constexpr int DEFAULT_RUNS = 4;
constexpr int DEFAULT_JOBS = 2;

// The road in stages; each starts the app afresh on its day.
struct Stage
{
    int day;
    const char *name;
    int set;    // the set the stage studies (-1: none)
    int repeat; // its repeat count once studied
    int choice; // the review time chosen for it
};
constexpr Stage STAGES[] = {
    {1, "first-start", -1, 0, 0}, {1, "set1", 0, 1, 0},       {2, "review-set1", 0, 2, 1},
    {2, "set2", 1, 1, 0},         {3, "set3", 2, 1, 0},       {4, "set4", 3, 1, 0},
    {4, "quiz", -1, 0, 0},        {4, "favourite", -1, 0, 0}, {4, "settings", -1, 0, 0},
    {8, "day8", -1, 0, 0},
};
constexpr int STAGE_COUNT = int(sizeof(STAGES) / sizeof(STAGES[0]));
constexpr int QUIZ_STAGE = 6;
constexpr int FAVOURITE_STAGE = 7;
constexpr int SETTINGS_STAGE = 8;

// What the parent tells a child process.
const char ENV_STAGE[] = "VEMBRIK_ROAD_STAGE";
const char ENV_STORAGE[] = "VEMBRIK_ROAD_STORAGE";
const char ENV_SITE[] = "VEMBRIK_ROAD_SITE";
const char ENV_SIGNER[] = "VEMBRIK_ROAD_SIGNER";
const char ENV_KILL_AT[] = "VEMBRIK_ROAD_KILL_AT";
const char ENV_ACKS[] = "VEMBRIK_ROAD_ACKS";
// Set for the start after a kill: the snapshot the stage began on, and the
// screenshot's name.
const char ENV_BEFORE[] = "VEMBRIK_ROAD_BEFORE";
const char ENV_SHOT[] = "VEMBRIK_ROAD_SHOT";

const QString ALARM_OFF_TOAST = QStringLiteral("알림이 해제되었습니다.");
const QString DELETED_TOAST = QStringLiteral("삭제되었습니다.");

// Downloads are written on a thread of their own: the count is shared.
std::atomic<int> writesSeen{0};
int killAt = 0;
void countWrite()
{
    if (++writesSeen == killAt)
        std::raise(SIGKILL);
}

// What a storage holds that the learner could have been shown.
struct Facts
{
    struct Row
    {
        int progress = 0;
        int repeat = 0;
        double pushtime = 0;
    };
    QMap<int, Row> sets;
    int quizScore = -1;
    QSet<int> favourites;
    bool runPast = false;
    bool alarm = false;

    // frozen: a storage no app has open (its database is read as it lies).
    static Facts of(const QString &storage, bool frozen)
    {
        Facts facts;
        const QString path = QDir(storage).filePath(AppDB::DB_NAME);
        if (QFileInfo::exists(path)) {
            const QString name = QStringLiteral("facts-") + QString::number(++connections);
            {
                QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
                db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_OPEN_URI"));
                db.setDatabaseName(
                    QUrl::fromLocalFile(path).toString() +
                    (frozen ? QStringLiteral("?immutable=1") : QStringLiteral("?mode=ro")));
                if (db.open())
                    facts.read(db);
                else
                    qWarning() << "cannot read" << path << db.lastError().text();
            }
            QSqlDatabase::removeDatabase(name);
        }
        QFile store(QDir(storage).filePath(LocalSaveData::STORE_NAME));
        if (store.open(QIODevice::ReadOnly)) {
            const QJsonObject values = QJsonDocument::fromJson(store.readAll()).object();
            facts.runPast = values.value("isRunPast").toBool();
            facts.alarm = values.value("enableAlarm").toBool();
        }
        return facts;
    }

private:
    static inline int connections = 0;

    void read(const QSqlDatabase &db)
    {
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT day, progress, repeat, pushtime FROM progress_table "
                              "WHERE month=0"));
        while (q.next())
            sets.insert(q.value(0).toInt(),
                        {q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDouble()});
        q.exec(QStringLiteral("SELECT score FROM quiz_table WHERE month=0"));
        if (q.next())
            quizScore = q.value(0).toInt();
        q.exec(QStringLiteral("SELECT idxWord FROM favor_word_table"));
        while (q.next())
            favourites.insert(q.value(0).toInt());
    }
};

// Plays one stage on the app the driver runs; ack records what the learner
// was shown as done, the moment it was shown.
void playStage(AppDriver &driver, WeekRoad &road, int stage,
               const std::function<void(const QString &)> &ack)
{
    bool sawMovie = false;
    bool sawCard = false;
    STEP(road.arrive(&sawMovie, &sawCard));
    if (sawMovie)
        ack(QStringLiteral("movie"));
    if (sawCard)
        ack(QStringLiteral("card"));
    ToastLog toasts;
    const Stage &s = STAGES[stage];
    if (s.set >= 0) {
        STEP(road.openSet(s.set, s.repeat > 1 ? QStringLiteral("복습하실 시간입니다") : QString()));
        STEP(road.playAllThrough(QStringLiteral("학습완료"), s.choice, QString()));
        ack(QStringLiteral("booked %1 %2").arg(s.set).arg(s.repeat));
    } else if (stage == QUIZ_STAGE) {
        STEP(road.playQuizAllRight(QString()));
        ack(QStringLiteral("quiz 100"));
    } else if (stage == FAVOURITE_STAGE) {
        STEP(road.openSet(0, std::nullopt));
        QVERIFY(driver.tap("studyRow0"));
        QVERIFY(driver.waitForScreen(M::STUDY_ITEM_SCREEN));
        QVERIFY(driver.tap("btnFavor"));
        QVERIFY(driver.waitFor([&] { return toasts.contains(StudyItemScreen::ADDED_TOAST); }));
        ack(QStringLiteral("favour"));
        driver.back();
        QVERIFY(driver.waitForScreen(M::STUDY_LIST_SCREEN));
        driver.back();
        QVERIFY(driver.waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(driver.tap("btnMyList"));
        QVERIFY(driver.waitForScreen(M::FAVOR_LIST_SCREEN));
        QVERIFY(driver.waitForItem("studyRow0", 20000));
        QVERIFY(driver.tap("studyRow0"));
        QVERIFY(driver.waitForScreen(M::STUDY_ITEM_SCREEN));
        // Not an acknowledgement: from here the favourite may be gone.
        ack(QStringLiteral("removing"));
        QVERIFY(driver.tap("btnFavor"));
        QVERIFY(driver.waitFor([&] { return toasts.contains(StudyItemScreen::REMOVED_TOAST); }));
        ack(QStringLiteral("unfavour"));
        driver.back();
        QVERIFY(driver.waitForScreen(M::STUDY_ROOM_SCREEN));
    } else if (stage == SETTINGS_STAGE) {
        QVERIFY(driver.tap("btnSetting"));
        QVERIFY(driver.waitForScreen(M::SETTINGS_SCREEN));
        QVERIFY(driver.tapItem(childNamed(driver.find("settingRow1"), "settingSwitch")));
        QVERIFY(driver.waitFor([&] { return toasts.contains(ALARM_OFF_TOAST); }));
        ack(QStringLiteral("alarmOff"));
        QVERIFY(driver.tapItem(driver.find("settingRow6")));
        QVERIFY(driver.waitFor([&] { return toasts.contains(DELETED_TOAST); }));
        ack(QStringLiteral("cacheDeleted"));
        QVERIFY(driver.tap("settingClose"));
        QVERIFY(driver.waitForScreen(M::STUDY_ROOM_SCREEN));
        STEP(road.openSet(1, std::nullopt));
        driver.back();
        QVERIFY(driver.waitForScreen(M::STUDY_ROOM_SCREEN));
    }
}

// After a kill at a stage: a restart reaches the study room with what was
// acknowledged, and the learner goes on.
void verifyAfterKill(AppDriver &driver, WeekRoad &road, int stage, const Facts &before,
                     const QStringList &acks, const QString &storage, const QString &shotName)
{
    const Stage &s = STAGES[stage];
    driver.useStorageAt(storage);
    WeekRoad::setDay(s.day);
    bool sawMovie = false;
    bool sawCard = false;
    STEP(road.arrive(&sawMovie, &sawCard));
    const QString shotPath = driver.screenshot(shotName);
    QVERIFY2(QFileInfo(shotPath).size() > 0, qPrintable(shotPath));

    // Nothing was found unreadable and set aside.
    QDirIterator files(storage, QDir::Files | QDir::Hidden);
    while (files.hasNext()) {
        const QString name = files.next();
        QVERIFY2(!name.contains(QLatin1String(".unreadable-")), qPrintable(name));
    }

    const Facts now = Facts::of(storage, false);
    // What the stage found stays.
    for (auto it = before.sets.cbegin(); it != before.sets.cend(); ++it) {
        const Facts::Row row = now.sets.value(it.key());
        // A set due for review is studied anew once its list opens, word by
        // word, as when a learner leaves a review half way.
        const bool reviewed =
            it->repeat > 0 && it->pushtime > 0 && it->pushtime <= WeekRoad::nowMs();
        QVERIFY2(reviewed || (row.progress & it->progress) == it->progress,
                 qPrintable(QStringLiteral("set %1: progress %2, before %3")
                                .arg(it.key())
                                .arg(row.progress)
                                .arg(it->progress)));
        QVERIFY(row.repeat >= it->repeat);
    }
    QVERIFY(now.quizScore >= before.quizScore);
    QVERIFY(!before.runPast || now.runPast);
    QVERIFY(!before.runPast || !sawMovie);
    // The first start writes the defaults (alarm on) with its marker.
    if (stage != SETTINGS_STAGE && before.runPast)
        QCOMPARE(now.alarm, before.alarm);
    if (stage != FAVOURITE_STAGE)
        QCOMPARE(now.favourites, before.favourites);

    // What the stage had shown as done stays.
    for (const QString &line : acks) {
        const QStringList words = line.split(' ');
        const QString &what = words.first();
        if (what == QLatin1String("movie")) {
            QVERIFY2(!sawMovie, "the intro movie played again");
        } else if (what == QLatin1String("card")) {
            QVERIFY2(!sawCard, "the day's attendance card showed again");
        } else if (what == QLatin1String("booked")) {
            const Facts::Row row = now.sets.value(words.at(1).toInt());
            QCOMPARE(row.progress, WeekRoad::ALL_ITEMS);
            QVERIFY(row.repeat >= words.at(2).toInt());
            QVERIFY(row.pushtime > 0);
        } else if (what == QLatin1String("quiz")) {
            QCOMPARE(now.quizScore, 100);
        } else if (what == QLatin1String("favour")) {
            QVERIFY(acks.contains(QStringLiteral("removing")) || now.favourites.size() == 1);
        } else if (what == QLatin1String("unfavour")) {
            QVERIFY(now.favourites.isEmpty());
        } else if (what == QLatin1String("alarmOff")) {
            QVERIFY(!now.alarm);
            QVERIFY(NotificationStore(storage).load().isEmpty());
        }
    }

    // With the alarm on, every booked review has its reminder, and no
    // reminder waits for a review that is not booked.
    if (now.alarm) {
        QMap<int, double> reminders;
        for (const LocalNotification &n : road.pending())
            reminders.insert(n.id, n.fireTime);
        QMap<int, double> booked;
        for (auto it = now.sets.cbegin(); it != now.sets.cend(); ++it) {
            if (it->pushtime > WeekRoad::nowMs())
                booked.insert(NotificationsHelper::setNotificationId(0, it.key()), it->pushtime);
        }
        QCOMPARE(reminders, booked);
    }

    // Going on: the stage's own work is finished, then a set's list and
    // its first word still open and play.
    if (s.set >= 0) {
        const Facts::Row row = now.sets.value(s.set);
        if (row.repeat < s.repeat || row.pushtime <= WeekRoad::nowMs()) {
            STEP(road.openSet(s.set, std::nullopt));
            // Killed with the set played through but its review not yet
            // chosen: the list books it, as after closing the chooser.
            if (row.progress == WeekRoad::ALL_ITEMS && row.repeat >= s.repeat) {
                QVERIFY(driver.find("btnReserve"));
                STEP(road.reserve(s.choice));
            } else {
                STEP(road.playAllThrough(QStringLiteral("학습완료"), s.choice, QString()));
            }
            STEP(road.compareBooked(s.set, s.repeat, s.choice));
        }
    } else if (stage == QUIZ_STAGE && now.quizScore < 100) {
        STEP(road.playQuizAllRight(QString()));
    }
    const int set = s.set >= 0 ? s.set : 1;
    STEP(road.openSet(set, std::nullopt));
    QVERIFY(driver.tap("studyRow0"));
    QVERIFY(driver.waitForScreen(M::STUDY_ITEM_SCREEN));
    QCOMPARE(road.pager()->isFavor(), now.favourites.contains(set * 10));
    QVERIFY(driver.waitForItem("btnPlay"));
    QTest::qWait(900); // the dock's slide-in
    if (!road.pager()->dock()->isPlay())
        QVERIFY(driver.tap("btnPlay"));
    QVERIFY(driver.waitFor([&road] { return road.pager()->dock()->isPlay(); }, 15000));
    driver.back();
    QVERIFY(driver.waitForScreen(M::STUDY_LIST_SCREEN));
    driver.back();
    QVERIFY(driver.waitForScreen(M::STUDY_ROOM_SCREEN));
    driver.stopApp();
}

QStringList readAcks(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly)
               ? QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts)
               : QStringList();
}

} // namespace

// A child: one stage of the road, killed at its KILL_AT-th write (none: it
// plays the stage through and records how many writes it made); or, in the
// verify mode, the start after such a kill.
class RoadStage : public QObject
{
    Q_OBJECT

private slots:
    void run()
    {
        const int stage = qEnvironmentVariableIntValue(ENV_STAGE);
        QVERIFY(stage >= 0 && stage < STAGE_COUNT);
        AppDriver driver;
        driver.setWindowSize(QSize(1080, 1920));
        driver.useDesktopNotifications(true);
        driver.useStorageAt(qEnvironmentVariable(ENV_STORAGE));
        driver.useServerAt(qEnvironmentVariable(ENV_SITE), qEnvironmentVariable(ENV_SIGNER));
        WeekRoad road(driver);
        WeekRoad::setDay(STAGES[stage].day);
        WeekRoad::useClock(true);
        StudyItemScreen::setNextPageDelay(NEXT_WORD_MS);
        ShuffleArray::seed(1225);
        const QString ackPath = qEnvironmentVariable(ENV_ACKS);

        if (qEnvironmentVariableIsSet(ENV_BEFORE)) {
            verifyAfterKill(driver, road, stage, Facts::of(qEnvironmentVariable(ENV_BEFORE), true),
                            readAcks(ackPath), driver.storage(), qEnvironmentVariable(ENV_SHOT));
            driver.stopApp();
            WeekRoad::useClock(false);
            return;
        }

        QFile acks(ackPath);
        // Unbuffered: every line is with the kernel before the next write can kill.
        QVERIFY(acks.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered));
        const auto ack = [&acks](const QString &line) { acks.write((line + '\n').toUtf8()); };
        killAt = qEnvironmentVariableIntValue(ENV_KILL_AT);
        AppDB::setWriteHook(countWrite);
        LocalSaveData::setWriteHook(countWrite);
        DurableFile::setBeforeRenameHook([](const QString &) { countWrite(); });
        playStage(driver, road, stage, ack);
        driver.stopApp();
        AppDB::setWriteHook({});
        LocalSaveData::setWriteHook({});
        DurableFile::setBeforeRenameHook({});
        WeekRoad::useClock(false);
        if (!QTest::currentTestFailed())
            ack(QStringLiteral("writes %1").arg(writesSeen.load()));
    }
};

class TestWeekKill : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _course;
    QTemporaryDir _work;
    std::unique_ptr<FakeNotificationServer> _notifyServer;
    std::unique_ptr<FakeBusService> _bus;
    std::unique_ptr<AppDriver> _driver;

    // One kill and the start after it, each a child process.
    struct KillRun
    {
        int stage = 0;
        int at = 0;
        QString storage;
        QString where;
        QString shotName;
        std::unique_ptr<QProcess> process;
        bool verifying = false;
        bool killed = false;
        bool failed = false;
        QByteArray output;
        QElapsedTimer timer;
    };

    QString snapshot(int stage) const
    {
        return _work.filePath(QStringLiteral("stage-%1").arg(stage));
    }

    // A child on storage; before (a stage's snapshot) makes it the verify mode.
    std::unique_ptr<QProcess> startChild(int stage, const QString &storage, int at,
                                         const QString &before = QString(),
                                         const QString &shotName = QString())
    {
        auto child = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(ENV_STAGE, QString::number(stage));
        env.insert(ENV_STORAGE, storage);
        env.insert(ENV_SITE, _driver->siteBase());
        env.insert(ENV_SIGNER, _driver->signerUrl());
        env.insert(ENV_KILL_AT, QString::number(at));
        env.insert(ENV_ACKS, storage + QStringLiteral(".acks"));
        if (!before.isEmpty()) {
            env.insert(ENV_BEFORE, before);
            env.insert(ENV_SHOT, shotName);
        }
        child->setProcessEnvironment(env);
        child->setProcessChannelMode(QProcess::MergedChannels);
        child->start(QCoreApplication::applicationFilePath(), {});
        return child;
    }

    // The server and the notification server answer from this event loop.
    bool waitForChild(QProcess &child, int timeoutMs = 120000)
    {
        if (_driver->waitFor([&] { return child.state() == QProcess::NotRunning; }, timeoutMs))
            return true;
        child.kill();
        child.waitForFinished(5000);
        return false;
    }

    // QTest cuts long messages; a child's own report goes out line by line.
    static void printOutput(const QByteArray &output)
    {
        for (const QByteArray &line : output.split('\n')) {
            if (!line.contains("Connection refused") && !line.contains("QDEBUG"))
                qWarning().noquote() << "child:" << QString::fromUtf8(line);
        }
    }

    static int writesOf(const QStringList &acks)
    {
        const QStringList last = acks.isEmpty() ? QStringList() : acks.last().split(' ');
        return last.size() == 2 && last.first() == QLatin1String("writes") ? last.at(1).toInt()
                                                                           : -1;
    }

    // Moves a run on once its child has ended; true when the run is over.
    bool advance(KillRun &run)
    {
        QProcess &child = *run.process;
        run.output += child.readAll();
        if (!run.verifying) {
            run.killed = child.exitStatus() == QProcess::CrashExit;
            if (!run.killed && child.exitCode() != 0) {
                run.failed = true;
                run.where += QStringLiteral(" (failed before its kill)");
                return true;
            }
            run.verifying = true;
            run.process = startChild(run.stage, run.storage, 0, snapshot(run.stage), run.shotName);
            return false;
        }
        run.failed = child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0;
        qInfo().noquote() << "killed at" << run.where << (run.killed ? "" : "(not reached)")
                          << "- checked and back on the road," << run.timer.elapsed() << "ms";
        if (!run.failed) {
            QDir(run.storage).removeRecursively();
            QFile::remove(run.storage + QStringLiteral(".acks"));
        }
        run.process.reset();
        return true;
    }

private slots:
    void initTestCase()
    {
        if (!FakeBusService::busAvailable())
            QSKIP("no D-Bus session bus; run the tests under dbus-run-session");
        QVERIFY(_work.isValid());
        // Hundreds of runs: the server's line a request would bury the report.
        QLoggingCategory::setFilterRules(QStringLiteral("vembrik.server.info=false"));
        QVERIFY(WeekRoad::buildCourse(_course.path()));
        _notifyServer = std::make_unique<FakeNotificationServer>();
        _bus = std::make_unique<FakeBusService>();
        QVERIFY2(_bus->start(FakeNotificationServer::SERVICE, FakeNotificationServer::PATH,
                             _notifyServer.get()),
                 qPrintable(_bus->errorText()));
        _driver = std::make_unique<AppDriver>();
        QVERIFY(WeekRoad::fillContent(*_driver, _course.path(), SOUND_MS));
        QVERIFY(_driver->startServer());
    }

    void cleanupTestCase()
    {
        _driver.reset();
        _bus.reset();
        _notifyServer.reset();
    }

    void killedAtAnyWrite()
    {
        // The clean run: each stage's writes, and the storage each stage finds.
        const QString clean = _work.filePath(QStringLiteral("clean"));
        QVERIFY(QDir().mkpath(clean));
        QList<int> writes;
        QList<qint64> took;
        for (int stage = 0; stage < STAGE_COUNT; ++stage) {
            QVERIFY(UiQuery::copyTree(clean, snapshot(stage)));
            QElapsedTimer timer;
            timer.start();
            std::unique_ptr<QProcess> child = startChild(stage, clean, 0);
            const bool ended = waitForChild(*child);
            const QByteArray output = child->readAll();
            const int n = writesOf(readAcks(clean + QStringLiteral(".acks")));
            QFile::remove(clean + QStringLiteral(".acks"));
            const bool ok = ended && child->exitStatus() == QProcess::NormalExit &&
                            child->exitCode() == 0 && n > 0;
            if (!ok)
                printOutput(output);
            QVERIFY2(ok,
                     qPrintable(QStringLiteral("clean stage %1 failed").arg(STAGES[stage].name)));
            writes.append(n);
            took.append(timer.elapsed());
        }
        const int total = std::accumulate(writes.cbegin(), writes.cend(), 0);
        // The kill runs: writes picked at random, each at most once.
        const int wanted = qEnvironmentVariableIsSet("VEMBRIK_KILL_RUNS")
                               ? qEnvironmentVariableIntValue("VEMBRIK_KILL_RUNS")
                               : DEFAULT_RUNS;
        const quint32 seed = qEnvironmentVariableIsSet("VEMBRIK_KILL_SEED")
                                 ? quint32(qEnvironmentVariableIntValue("VEMBRIK_KILL_SEED"))
                                 : QRandomGenerator::global()->generate();
        QList<int> picks(total);
        std::iota(picks.begin(), picks.end(), 1);
        QRandomGenerator random(seed);
        std::shuffle(picks.begin(), picks.end(), random);
        picks.resize(std::min(wanted, total));
        // Given writes instead, to look at one again.
        if (qEnvironmentVariableIsSet("VEMBRIK_KILL_WRITES")) {
            picks.clear();
            for (const QString &n : qEnvironmentVariable("VEMBRIK_KILL_WRITES").split(','))
                picks.append(std::clamp(n.toInt(), 1, total));
        }
        std::sort(picks.begin(), picks.end());
        QStringList perStage;
        for (int stage = 0; stage < STAGE_COUNT; ++stage)
            perStage << QStringLiteral("%1 %2 (%3 s)")
                            .arg(STAGES[stage].name)
                            .arg(writes.at(stage))
                            .arg(took.at(stage) / 1000.0, 0, 'f', 1);
        qInfo().noquote() << "writes:" << perStage.join(", ") << "- total" << total << "- seed"
                          << seed << "-" << picks.size() << "kills";

        // Each run: a kill, then the start after it; a few at a time.
        const int jobs = std::max(1, qEnvironmentVariableIsSet("VEMBRIK_KILL_JOBS")
                                         ? qEnvironmentVariableIntValue("VEMBRIK_KILL_JOBS")
                                         : DEFAULT_JOBS);
        std::vector<KillRun> runs(picks.size());
        for (int i = 0; i < int(runs.size()); ++i) {
            KillRun &run = runs[i];
            run.at = picks.at(i);
            while (run.at > writes.at(run.stage))
                run.at -= writes.at(run.stage++);
            run.storage = _work.filePath(QStringLiteral("kill-%1").arg(i));
            run.where = QStringLiteral("%1, write %2 (seed %3)")
                            .arg(STAGES[run.stage].name)
                            .arg(run.at)
                            .arg(seed);
            run.shotName = QStringLiteral("week-kill-%1-%2-w%3")
                               .arg(i, 3, 10, QLatin1Char('0'))
                               .arg(STAGES[run.stage].name)
                               .arg(run.at);
        }
        size_t next = 0;
        int running = 0;
        int failed = 0;
        while (running > 0 || (next < runs.size() && failed == 0)) {
            while (running < jobs && next < runs.size() && failed == 0) {
                KillRun &run = runs[next++];
                QVERIFY(UiQuery::copyTree(snapshot(run.stage), run.storage));
                run.timer.start();
                run.process = startChild(run.stage, run.storage, run.at);
                ++running;
            }
            const bool ended = _driver->waitFor(
                [&] {
                    return std::any_of(runs.cbegin(), runs.cend(), [](const KillRun &run) {
                        return run.process && run.process->state() == QProcess::NotRunning;
                    });
                },
                180000);
            QVERIFY2(ended, "a kill run did not end in three minutes");
            for (KillRun &run : runs) {
                if (!run.process || run.process->state() != QProcess::NotRunning)
                    continue;
                if (!advance(run))
                    continue;
                --running;
                if (run.failed) {
                    ++failed;
                    printOutput(run.output);
                    qWarning().noquote()
                        << "after a kill at" << run.where
                        << "acknowledged:" << readAcks(run.storage + QStringLiteral(".acks"));
                }
            }
        }
        QStringList failures;
        int missed = 0;
        for (const KillRun &run : runs) {
            if (run.failed)
                failures << run.where;
            if (!run.process && !run.failed && run.verifying && !run.killed)
                ++missed;
        }
        QVERIFY2(failures.isEmpty(), qPrintable(failures.join("; ")));
        // A stage's writes vary by a few with timing; a run that ends before
        // its pick is checked all the same.
        QVERIFY2(missed * 4 <= int(runs.size()),
                 qPrintable(QStringLiteral("%1 of %2 runs ended before their write")
                                .arg(missed)
                                .arg(runs.size())));
    }
};

int main(int argc, char *argv[])
{
    // As the app does, for the dictionary's web view.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(ENV_STAGE)) {
        RoadStage stage;
        return QTest::qExec(&stage, argc, argv);
    }
    TestWeekKill test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_week_kill.moc"
