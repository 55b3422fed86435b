/*
 * Starts the built app as a child process and judges it from outside, by its output, its exit code
 * and the files in its storage. init() gives each case a fresh temporary folder with a settings
 * file, app() prepares a process whose environment points into that folder, and running() and
 * ended() wait for its start and its exit. Output can be read only once, so whoever reads it first
 * has to keep what later checks need.
 */
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QProcess>
#include <QSize>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <functional>
#include <memory>

namespace {

// Upper limit in milliseconds for a start and for an exit alike.
constexpr int START_MS = 20000;

// Polls done() about every 50 ms and runs the event loop in between, so that QProcess can take in
// output. done() is tried before the clock is looked at, so it runs at least once, and once more
// after the wait that crosses the limit.
bool waitUntil(const std::function<bool()> &done, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        QTest::qWait(50);
    }
    return true;
}

} // namespace

// The built app as a process: what its command line refuses, one app per
// storage, and an end by signal that goes through the exit path.
class TestProgram : public QObject
{
    Q_OBJECT

private:
    // The processes are locals of the cases, and a QProcess kills its child when destroyed, so no
    // app is still using the folder when cleanup() deletes it.
    std::unique_ptr<QTemporaryDir> _dir;

    QString storage() const { return _dir->filePath("storage"); }

    // The app, with its settings pointing at a port nothing answers, so that
    // it settles on the network dialog without a server.
    std::unique_ptr<QProcess> app(const QStringList &arguments,
                                  const QString &platform = QStringLiteral("offscreen"))
    {
        auto process = std::make_unique<QProcess>();
        // Starts from the system environment so that the child keeps what it needs to run; the
        // inserts below replace the entries that would lead it to the user's own data.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", platform);
        env.insert("VEMBRIK_SETTINGS", _dir->filePath("settings.json"));
        env.insert("HOME", _dir->filePath("home"));
        env.insert("XDG_DATA_HOME", _dir->filePath("home/data"));
        env.insert("XDG_CONFIG_HOME", _dir->filePath("home/config"));
        // The cases match on log lines, so the info level of the vembrik.app category is switched
        // on.
        env.insert("QT_LOGGING_RULES", "vembrik.app.info=true");
        process->setProcessEnvironment(env);
        process->setProgram(VEMBRIK_APP);
        process->setArguments(arguments);
        // Standard error joins standard output, so one readAll() sees a message whichever stream
        // it was written to.
        process->setProcessChannelMode(QProcess::MergedChannels);
        return process;
    }

    // Started and past the database's opening (its log has pages).
    static bool running(QProcess &process, const QString &folder)
    {
        // Collected over the polls, because readAll() empties the buffer and a line may arrive in
        // two pieces. What is read here is gone for the caller.
        QByteArray log;
        return waitUntil(
            [&] {
                log += process.readAll();
                return log.contains("started, storage in") &&
                       QFileInfo(folder + "/VembrikJapanese.sql-wal").size() > 0;
            },
            START_MS);
    }

    // On a timeout this gives false and leaves *code alone. A crash or a kill gives -1, which no
    // regular exit code of the cases (0 or 2) can be mistaken for.
    static bool ended(QProcess &process, int *code)
    {
        if (!process.waitForFinished(START_MS))
            return false;
        *code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
        return true;
    }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        // Goes out of scope at the end of init(), which flushes and closes the file before any
        // process reads it.
        QFile settings(_dir->filePath("settings.json"));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("{\"siteFtp\": \"http://127.0.0.1:9/content/\", "
                       "\"remoteUrl\": \"http://127.0.0.1:9/10\"}");
    }
    void cleanup() { _dir.reset(); }

    void refusedCommandLine_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("message");
        QTest::addRow("size not a size") << QStringList{"--size", "abc"} << "--size takes";
        QTest::addRow("size too small") << QStringList{"--size", "10x10"} << "--size takes";
        QTest::addRow("size zero") << QStringList{"--size", "0x720"} << "--size takes";
        QTest::addRow("size too large") << QStringList{"--size", "405x99999"} << "--size takes";
        QTest::addRow("storage below a file")
            << QStringList{"--storage", "FILE/storage"} << "cannot write to the storage folder";
    }
    void refusedCommandLine()
    {
        QFETCH(QStringList, arguments);
        QFETCH(QString, message);
        QFile blocker(_dir->filePath("file"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        // FILE becomes the path of an ordinary file, so the storage would have to be a folder
        // below a file, which cannot be made.
        arguments.replaceInStrings("FILE", blocker.fileName());
        // The size rows bring no storage; they get a usable one, so that the size is what is
        // refused.
        if (!arguments.contains("--storage"))
            arguments << "--storage" << storage();
        auto process = app(arguments);
        process->start();
        int code = 0;
        QVERIFY(ended(*process, &code));
        const QString output = QString::fromUtf8(process->readAll());
        QCOMPARE(code, 2);
        QVERIFY2(output.contains(message), qPrintable(output));
        // Refused before anything was made in the storage.
        QVERIFY(!QFileInfo::exists(storage() + "/VembrikJapanese.sql"));
    }

    // A second start on the same storage hands over and leaves; a lock left
    // by a killed app does not keep the next one out.
    void oneAppPerStorage()
    {
        auto first = app({"--storage", storage()});
        first->start();
        // The first app has to be up before the second starts, or either of them could win the
        // storage.
        QVERIFY(running(*first, storage()));

        auto second = app({"--storage", storage(), "--size", "500x800"});
        second->start();
        int code = -1;
        QVERIFY(ended(*second, &code));
        QCOMPARE(code, 0);
        QVERIFY(second->readAll().contains("already running"));
        // running() has already taken the messages of the start, so this log begins after them.
        QByteArray log;
        QVERIFY(waitUntil(
            [&] {
                log += first->readAll();
                return log.contains("a second start asked for this app");
            },
            5000));
        // The size was given to the second start only, so finding it in the first app's output
        // shows that the arguments were handed over.
        QVERIFY(log.contains("500x800"));
        QCOMPARE(first->state(), QProcess::Running);

        // kill() sends SIGKILL, which a process cannot handle, so the lock file stays behind as
        // the next step needs it.
        first->kill();
        QVERIFY(first->waitForFinished(5000));
        QVERIFY(QFileInfo::exists(storage() + "/vembrik.lock"));
        auto third = app({"--storage", storage()});
        third->start();
        QVERIFY(running(*third, storage()));
        third->terminate();
        QVERIFY(ended(*third, &code));
        QCOMPARE(code, 0);
    }

    // The window a start opens on the screen it finds: a portrait phone's
    // whole screen, else the desktop window; --size wins over both.
    void windowFollowsAPhoneScreen_data()
    {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("window");
        QTest::addRow("phone") << QSize(360, 720) << QStringList{} << "QSize(360, 720)";
        QTest::addRow("desktop") << QSize(1920, 1080) << QStringList{} << "QSize(405, 720)";
        QTest::addRow("phone, size asked for")
            << QSize(360, 720) << QStringList{"--size", "300x500"} << "QSize(300, 500)";
    }
    void windowFollowsAPhoneScreen()
    {
        QFETCH(QSize, screen);
        QFETCH(QStringList, arguments);
        QFETCH(QString, window);
        // The offscreen platform's one screen, at the size of the case.
        QFile config(_dir->filePath("screen.json"));
        QVERIFY(config.open(QIODevice::WriteOnly));
        config.write(QStringLiteral("{\"screens\": [{\"name\": \"phone\", \"x\": 0, \"y\": 0, "
                                    "\"width\": %1, \"height\": %2, \"logicalDpi\": 96, "
                                    "\"logicalBpi\": 96, \"dpr\": 1}]}")
                         .arg(screen.width())
                         .arg(screen.height())
                         .toUtf8());
        // Closed here and not at the end of the case, so that the text is on disk before the app
        // reads it.
        config.close();
        auto process = app(QStringList{"--storage", storage()} + arguments,
                           QStringLiteral("offscreen:configfile=") + config.fileName());
        process->start();
        // running() keeps its log to itself, and this case needs the text for the window check, so
        // it does its own waiting.
        QByteArray log;
        QVERIFY2(waitUntil(
                     [&] {
                         log += process->readAll();
                         return log.contains("started, storage in");
                     },
                     START_MS),
                 log.constData());
        // The expected text is a QSize as QDebug prints it, "window QSize(405, 720)" for the
        // desktop row. Nothing more is read after the wait, so this line has to come no later than
        // the read that brought the started line.
        QVERIFY2(log.contains("window " + window.toUtf8()), log.constData());
        process->terminate();
        int code = -1;
        QVERIFY(ended(*process, &code));
        QCOMPARE(code, 0);
    }

    // A logout's SIGTERM and the terminal's SIGINT and SIGHUP end the app
    // through its exit path: everything in the database file, the store
    // readable, the lock gone.
    void signalsEndThroughTheExitPath_data()
    {
        QTest::addColumn<int>("signal");
        QTest::addRow("SIGTERM") << SIGTERM;
        QTest::addRow("SIGINT") << SIGINT;
        QTest::addRow("SIGHUP") << SIGHUP;
    }
    void signalsEndThroughTheExitPath()
    {
        QFETCH(int, signal);
        auto process = app({"--storage", storage()});
        process->start();
        // Also makes sure that the -wal file has content, without which the check for an empty one
        // below would prove nothing.
        QVERIFY(running(*process, storage()));
        // QProcess itself offers only terminate() and kill(); the system call takes the signal
        // number of the row.
        QCOMPARE(::kill(pid_t(process->processId()), signal), 0);
        int code = -1;
        QVERIFY(ended(*process, &code));
        // A process that died of the signal itself would count as a crash and give -1 here.
        QCOMPARE(code, 0);
        // size() is 0 for an empty file and for a missing one, so either passes.
        QCOMPARE(QFileInfo(storage() + "/VembrikJapanese.sql-wal").size(), 0);
        QVERIFY(QFileInfo(storage() + "/VembrikJapanese.sql").size() > 0);
        QFile store(storage() + "/net.plendix.vembrik.japan");
        QVERIFY(store.open(QIODevice::ReadOnly));
        // An empty or cut-off text gives a null document, for which isObject() is false.
        QVERIFY(QJsonDocument::fromJson(store.readAll()).isObject());
        QVERIFY(!QFileInfo::exists(storage() + "/vembrik.lock"));
    }
};

// A QCoreApplication is enough here, because the windows belong to the child processes.
QTEST_GUILESS_MAIN(TestProgram)
#include "tst_program.moc"
