/*
 * Runs AppDB against real SQLite files in a temporary folder and checks its rows, its callbacks,
 * its opening states and what survives damage, refusing storage or a sudden death. The tests share
 * one AppDB that is opened before a test function and closed after it; a test that needs the file
 * closed or changed resets that object first and opens another on the same path. Query results
 * come back through callbacks, which a small recorder keeps for the checks. The executable has a
 * second role: started with a certain environment variable, it writes an unfinished batch and
 * kills itself, and one test starts it that way as a child process.
 */
#include "FileSizeCap.h"
#include "appdata/AppDB.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>

namespace {

// Holds the database path for the child. Its mere presence selects the child's role in main, so it
// must not be set in the environment of a normal test run.
const char *BATCH_KILL_ENV = "VEMBRIK_DB_BATCH_KILL";

// Child-process mode: a month's rows in one batch, killed before its commit.
[[noreturn]] void runKilledBatch(const QString &path)
{
    AppDB db(path);
    db.batch([&db] {
        for (int day = 0; day < 16; ++day)
            db.insertProgressData(3, day);
        // SIGKILL cannot be caught, so no destructor, rollback or commit runs in this process: the
        // 16 rows of month 3 are left as an unfinished transaction.
        std::raise(SIGKILL);
    });
    // Keeps the [[noreturn]] promise should batch() ever come back.
    std::abort();
}

// Runs the sqlite3 tool on the database file, as an operator would.
QString sqlite3(const QString &path, const QString &sql)
{
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {path, sql});
    // A missing tool, a run of over ten seconds or a nonzero exit gives a marker text instead of
    // output, so the caller's QCOMPARE fails and prints what the tool wrote to its error stream.
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return QStringLiteral("<sqlite3 failed: %1>")
            .arg(QString::fromUtf8(p.readAllStandardError()));
    // The tool ends its output with a newline; trimming lets "1|0" be compared as it stands.
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Records what a query callback receives. An empty rows can mean either that the callback got no
// rows or that it never ran, so tests read calls to tell the two apart. Reused for several
// queries, it adds up calls but keeps just the last rows.
struct Capture
{
    int calls = 0;
    AppDB::Rows rows;
    AppDB::Callback fn()
    {
        // The callback holds a pointer to this Capture, which must therefore stay alive and in
        // place until the query has run.
        return [this](const AppDB::Rows &r) {
            ++calls;
            rows = r;
        };
    }
};

// Every file of a folder with its bytes' hash: what a start must not change.
QMap<QString, QByteArray> folderPrint(const QString &dir)
{
    QMap<QString, QByteArray> print;
    // Hidden files count too, but subfolders do not. A file that cannot be opened is simply absent
    // from the result.
    for (const QFileInfo &info : QDir(dir).entryInfoList(QDir::Files | QDir::Hidden)) {
        QFile f(info.filePath());
        if (f.open(QIODevice::ReadOnly))
            print.insert(info.fileName(),
                         QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256));
    }
    return print;
}

// A small tmpfs, mounted where the system lets the test mount one.
struct SmallDisk
{
    QString path;
    bool mounted = false;
    explicit SmallDisk(const QString &at) : path(at)
    {
        QDir().mkpath(path);
        // Mounting usually needs privileges. Any exit code but 0, or a mount tool that does not
        // start, leaves mounted false, and the caller must check it before relying on the 1 MiB
        // limit.
        mounted = QProcess::execute(QStringLiteral("mount"),
                                    {"-t", "tmpfs", "-o", "size=1m", "tmpfs", path}) == 0;
    }
    ~SmallDisk()
    {
        // Only a mount made here is undone. The lazy option detaches the folder even if something
        // still holds a file in it, so the temporary folder can be removed afterwards.
        if (mounted)
            QProcess::execute(QStringLiteral("umount"), {"-l", path});
    }
    // Takes every byte left.
    void fill()
    {
        QFile ballast(path + "/ballast");
        if (!ballast.open(QIODevice::WriteOnly))
            return;
        const QByteArray block(4096, 'b');
        // QFile buffers writes, so write() alone could report success for bytes that never reached
        // the disk. Flushing after each 4096-byte block makes the loop stop when the storage
        // really has no room.
        while (ballast.write(block) == block.size() && ballast.flush()) {
        }
    }
};

} // namespace

// QTest runs the private slots as tests. A slot ending in _data supplies the rows for the slot of
// the same name, and init() and cleanup() run around each row, so rows never share a database.
class TestAppDB : public QObject
{
    Q_OBJECT

private:
    // Declared before _db so that destruction, which goes in reverse order, closes the database
    // before its folder is deleted.
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<AppDB> _db;
    QString dbPath() const { return _dir->filePath(AppDB::DB_NAME); }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        _db = std::make_unique<AppDB>(dbPath());
        QVERIFY(_db->isOpen());
    }
    void cleanup()
    {
        // Same order as in destruction: the connection has to end before its files are removed.
        _db.reset();
        _dir.reset();
    }

    void newDatabaseHasTheSchemaAndInitialRows()
    {
        if (QStandardPaths::findExecutable("sqlite3").isEmpty())
            QSKIP("sqlite3 tool not installed");
        _db.reset(); // closed, as the tool reads it
        // The tool prints the stored CREATE statement, so this is an exact text comparison: a
        // changed column, type, order or even spacing fails it.
        QCOMPARE(sqlite3(dbPath(), ".schema month_table"),
                 "CREATE TABLE month_table (id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER);");
        QCOMPARE(
            sqlite3(dbPath(), ".schema progress_table"),
            "CREATE TABLE progress_table (id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER, "
            "day INTEGER, progress INTEGER, repeat INTEGER, pushtime NUMERIC);");
        QCOMPARE(sqlite3(dbPath(), ".schema quiz_table"),
                 "CREATE TABLE quiz_table (id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER, "
                 "sequence INTEGER, score INTEGER);");
        QCOMPARE(sqlite3(dbPath(), ".schema favor_word_table"),
                 "CREATE TABLE favor_word_table (id INTEGER PRIMARY KEY AUTOINCREMENT, idxWord "
                 "INTEGER UNIQUE);");
        QCOMPARE(sqlite3(dbPath(), "SELECT * FROM month_table"), "1|0");
        // The tool separates columns with a bar: id 1, then month, day, progress, repeat and
        // pushtime, all 0. Several tests below count on this row for month 0, day 0.
        QCOMPARE(sqlite3(dbPath(), "SELECT * FROM progress_table"), "1|0|0|0|0|0");
        QCOMPARE(sqlite3(dbPath(), "SELECT count(*) FROM quiz_table"), "0");
        QCOMPARE(sqlite3(dbPath(), "SELECT count(*) FROM favor_word_table"), "0");
        // SQLite stores WAL mode in the database file itself, which is why another program sees it
        // after AppDB has closed.
        QCOMPARE(sqlite3(dbPath(), "PRAGMA journal_mode"), "wal");
    }

    void reopeningAddsNoRows()
    {
        // Two more openings of the same file. If opening added the first rows without looking for
        // them, the counts below would be 3 instead of 1.
        _db.reset();
        _db = std::make_unique<AppDB>(dbPath());
        _db.reset();
        _db = std::make_unique<AppDB>(dbPath());
        Capture months, progress;
        _db->selectAllData(AppDB::MONTH_TABLE, months.fn());
        _db->selectAllData(AppDB::PROGRESS_TABLE, progress.fn());
        QCOMPARE(months.rows->size(), 1);
        QCOMPARE(progress.rows->size(), 1);
    }

    void selectWithoutMatchesGivesNone()
    {
        Capture c;
        _db->selectDataAtMonth(AppDB::QUIZ_TABLE, 3, c.fn());
        QCOMPARE(c.calls, 1);
        // No match still means one call, with an empty optional rather than an empty list.
        QVERIFY(!c.rows.has_value());
        // Month 0 does have a row, but for day 0, so this checks that the day narrows the result
        // as well.
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 5, c.fn());
        QCOMPARE(c.calls, 2);
        QVERIFY(!c.rows.has_value());
    }

    void rowsCarryColumnNames()
    {
        _db->insertProgressData(2, 7);
        _db->insertQuizData(2, 1, 80);
        Capture p, q;
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 2, 7, p.fn());
        QCOMPARE(p.rows->size(), 1);
        const QVariantMap row = p.rows->first();
        QCOMPARE(row.value("month").toInt(), 2);
        QCOMPARE(row.value("day").toInt(), 7);
        QCOMPARE(row.value("progress").toInt(), 0);
        QCOMPARE(row.value("repeat").toInt(), 0);
        // The insert names only month and day; progress, repeat and pushtime start at 0.
        QCOMPARE(row.value("pushtime").toDouble(), 0.0);
        _db->selectDataAtMonth(AppDB::QUIZ_TABLE, 2, q.fn());
        QCOMPARE(q.rows->first().value("sequence").toInt(), 1);
        QCOMPARE(q.rows->first().value("score").toInt(), 80);
    }

    void updateProgressOptionalColumns_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<double>("pushtime");
        QTest::addColumn<int>("wantRepeat");
        QTest::addColumn<double>("wantPushtime");
        // The row starts at repeat 2, pushtime 1766448000123.
        QTest::addRow("both left unchanged") << -1 << -1.0 << 2 << 1766448000123.0;
        // For both optional columns -1 means leave as it is, while 0 is a value to store: here
        // repeat stays 2 and pushtime goes from 1766448000123 to 0.
        QTest::addRow("pushtime 0 clears") << -1 << 0.0 << 2 << 0.0;
        QTest::addRow("repeat set") << 3 << -1.0 << 3 << 1766448000123.0;
        QTest::addRow("both set") << 4 << 1766534400456.0 << 4 << 1766534400456.0;
    }
    void updateProgressOptionalColumns()
    {
        QFETCH(int, repeat);
        QFETCH(double, pushtime);
        QFETCH(int, wantRepeat);
        QFETCH(double, wantPushtime);
        // Brings the initial row to known values first, so that an unchanged column can be told
        // from one reset to 0.
        _db->updateProgressData(0, 0, 100, 2, 1766448000123.0);
        bool done = false;
        QVERIFY(_db->updateProgressData(0, 0, 1023, repeat, pushtime, [&] { done = true; }));
        // Checked straight after the call: the callback has run by the time the update returns,
        // which is also why it may capture a local by reference.
        QVERIFY(done);
        Capture c;
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 0, c.fn());
        const QVariantMap row = c.rows->first();
        QCOMPARE(row.value("progress").toInt(), 1023);
        QCOMPARE(row.value("repeat").toInt(), wantRepeat);
        // These pushtimes are whole numbers well below 2^53, so a double holds them exactly and
        // the cast loses nothing.
        QCOMPARE(row.value("pushtime").toLongLong(), qint64(wantPushtime));
    }

    void reviewOptionsOrderRows()
    {
        for (int day = 1; day < 4; ++day)
            _db->insertProgressData(0, day);
        // The set-up as day: progress, repeat, pushtime is 1: 0, 2, 3000; 2: 0, 1, 2000; 3: 1023,
        // 1, 1000. Day 0 keeps its zeros.
        _db->updateProgressData(0, 1, 0, 2, 3000);
        _db->updateProgressData(0, 2, 0, 1, 2000);
        _db->updateProgressData(0, 3, 1023, 1, 1000);
        Capture due, booked;
        _db->selectAllData(AppDB::PROGRESS_TABLE, due.fn(), AppDB::OPTION_REVIEW_DUE);
        // Day 3 is left out with its progress of 1023, and day 0 with its pushtime of 0.
        QCOMPARE(due.rows->size(), 2);
        QCOMPARE(due.rows->at(0).value("day").toInt(), 2); // repeat 1 first
        QCOMPARE(due.rows->at(1).value("day").toInt(), 1);
        _db->selectAllData(AppDB::PROGRESS_TABLE, booked.fn(), AppDB::OPTION_REVIEW_BOOKED);
        // Here progress does not matter, so day 3 is back, and the order is by rising pushtime:
        // 1000, 2000, 3000. Day 0, with pushtime 0, is still absent.
        QCOMPARE(booked.rows->size(), 3);
        QCOMPARE(booked.rows->at(0).value("day").toInt(), 3);
        QCOMPARE(booked.rows->at(2).value("day").toInt(), 1);
    }

    void refusedStatementsCallNothing_data()
    {
        QTest::addColumn<QString>("table");
        QTest::addColumn<QString>("option");
        QTest::addRow("unknown table") << "sqlite_master"
                                       << "";
        QTest::addRow("injected table") << "progress_table; DROP TABLE quiz_table"
                                        << "";
        QTest::addRow("foreign option") << "progress_table"
                                        << "WHERE 1=1; DELETE FROM progress_table";
    }
    void refusedStatementsCallNothing()
    {
        QFETCH(QString, table);
        QFETCH(QString, option);
        Capture c;
        // Must be registered before the call that warns. QTest also fails the test if the expected
        // message never comes, so this checks that the refusal is reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused"));
        _db->selectAllData(table, c.fn(), option);
        QCOMPARE(c.calls, 0);
        _db->selectDataAtMonth(table, 0, c.fn());
        // This query takes no option. With a bad table name it is refused too and calls stays 0;
        // in the foreign option row the table is a known one, so it runs and calls becomes 1.
        QCOMPARE(c.calls, option.isEmpty() ? 0 : 1);
        Capture progress;
        _db->selectAllData(AppDB::PROGRESS_TABLE, progress.fn());
        // The initial row is still there, so the DELETE inside the option text was not executed.
        QCOMPARE(progress.rows->size(), 1);
    }

    void duplicateFavouriteFailsSilently()
    {
        Capture first, second, rows;
        _db->insertFavorData(42, first.fn());
        QCOMPARE(first.calls, 1);
        // A write that succeeds calls back once, without rows.
        QVERIFY(!first.rows);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("statement failed"));
        _db->insertFavorData(42, second.fn());
        // The UNIQUE idxWord rejects the second 42. The failure shows only as a warning and a
        // callback that never comes, so a caller cannot wait for one.
        QCOMPARE(second.calls, 0);
        _db->selectAllData(AppDB::FAVOR_WORD_TABLE, rows.fn());
        QCOMPARE(rows.rows->size(), 1);
        Capture del;
        _db->deleteFavorData(42, del.fn());
        QCOMPARE(del.calls, 1);
        _db->selectAllData(AppDB::FAVOR_WORD_TABLE, rows.fn());
        QVERIFY(!rows.rows);
    }

    void migration()
    {
        // Starts at -1 so that a callback that never ran is not mistaken for one that reported 0
        // changed rows.
        int changed = -1;
        _db->migration([&](int n) { changed = n; });
        QCOMPARE(changed, 0);
        _db->insertProgressData(0, 1);
        _db->insertProgressData(0, 2);
        _db->updateProgressData(0, 1, 100, -1, 1766448000000.0);
        _db->updateProgressData(0, 2, 5, -1, 0);
        _db->migration([&](int n) { changed = n; });
        // Only day 1 counts: it has a pushtime and a progress of 100, which becomes 1023. Day 2
        // has pushtime 0 and keeps its 5.
        QCOMPARE(changed, 1);
        Capture a, b;
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 1, a.fn());
        _db->selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 2, b.fn());
        QCOMPARE(a.rows->first().value("progress").toInt(), 1023);
        QCOMPARE(b.rows->first().value("progress").toInt(), 5);
    }

    void writeIsVisibleToAnotherConnection()
    {
        // Committed before the call returns: a second opener sees it at once.
        _db->updateProgressData(0, 0, 777);
        // Opened while _db is still open, so the value cannot have become visible merely through
        // the first connection's closing.
        AppDB other(dbPath());
        Capture c;
        other.selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 0, c.fn());
        QCOMPARE(c.rows->first().value("progress").toInt(), 777);
    }

    void unopenableFileCallsNothing()
    {
        // A regular file stands where the path needs a folder, so the database can be neither
        // opened nor created.
        QFile blocker(_dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        Capture c;
        // The warning comes from the constructor, so it has to be expected before the object is
        // made.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot open"));
        AppDB inFile(_dir->filePath("blocker/inner.sql"));
        inFile.selectAllData(AppDB::PROGRESS_TABLE, c.fn());
        QCOMPARE(c.calls, 0);
        QVERIFY(!inFile.isOpen());
        // A write says it was refused, and calls nothing either.
        bool done = false;
        QVERIFY(!inFile.updateProgressData(0, 0, 1023, 1, 1766448000000.0, [&] { done = true; }));
        QVERIFY(!done);
    }

    void unreadableDatabaseIsSetAsideAndStartedAfresh_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addRow("garbage bytes") << "garbage";
        QTest::addRow("garbage with its log") << "garbage+wal";
        QTest::addRow("a folder in its place") << "folder";
        QTest::addRow("truncated") << "truncated";
    }
    void unreadableDatabaseIsSetAsideAndStartedAfresh()
    {
        QFETCH(QString, damage);
        // A database with a record in it, then damaged as a phone might meet it.
        for (int day = 1; day < 16; ++day)
            _db->insertProgressData(0, day);
        for (int idx = 0; idx < 300; ++idx)
            _db->insertFavorData(idx);
        // Moves the records from the log into the main file, so that the damage below hits them
        // there.
        QVERIFY(_db->checkpoint());
        _db.reset();
        QFile file(dbPath());
        if (damage.startsWith("garbage")) {
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // The bytes are all the same, so the file no longer begins with SQLite's header text.
            file.write(QByteArray(8192, '\x5a'));
            file.close();
            if (damage.endsWith("wal")) {
                QFile wal(dbPath() + "-wal");
                QVERIFY(wal.open(QIODevice::WriteOnly));
                wal.write("not a log");
            }
        } else if (damage == "folder") {
            QVERIFY(file.remove());
            // The inner folder keeps this one from being empty, so it cannot be cleared away with
            // a plain rmdir.
            QVERIFY(QDir().mkpath(dbPath() + "/inner"));
        } else {
            // Keeps the first 4096 bytes: the file still starts like a database, but the pages
            // after them are gone.
            QVERIFY(file.resize(4096));
        }

        _db = std::make_unique<AppDB>(dbPath());
        // Recovered, not Opened: the caller can tell that it now has a new database and where the
        // old one went.
        QCOMPARE(int(_db->openState()), int(AppDB::OpenState::Recovered));
        QVERIFY(_db->isOpen());
        const QString aside = _db->setAsidePath();
        QVERIFY(aside.startsWith(dbPath() + ".unreadable-"));
        QVERIFY(QFileInfo::exists(aside));
        // The log has to move along with its database: left under the old name, it would lie
        // beside the new file as if it belonged to it.
        if (damage == "garbage+wal") {
            // The log went aside with its file, untouched.
            QFile wal(aside + "-wal");
            QVERIFY(wal.open(QIODevice::ReadOnly));
            QCOMPARE(wal.readAll(), QByteArray("not a log"));
        }
        // A fresh database with its first rows, and it works.
        QVERIFY(QFileInfo(dbPath()).isFile());
        Capture months, progress;
        _db->selectAllData(AppDB::MONTH_TABLE, months.fn());
        _db->selectAllData(AppDB::PROGRESS_TABLE, progress.fn());
        QCOMPARE(months.calls, 1);
        QCOMPARE(months.rows->size(), 1);
        QCOMPARE(progress.rows->size(), 1);
        _db->insertFavorData(7);
        Capture favor;
        _db->selectAllData(AppDB::FAVOR_WORD_TABLE, favor.fn());
        QCOMPARE(favor.rows->size(), 1);
    }

    // The counterpart of the test above: an intact file must open as Opened, keep its rows and
    // leave nothing set aside.
    void readableDatabaseIsKept()
    {
        _db->insertFavorData(3);
        _db.reset();
        _db = std::make_unique<AppDB>(dbPath());
        QCOMPARE(int(_db->openState()), int(AppDB::OpenState::Opened));
        QVERIFY(_db->setAsidePath().isEmpty());
        Capture favor;
        _db->selectAllData(AppDB::FAVOR_WORD_TABLE, favor.fn());
        QCOMPARE(favor.rows->size(), 1);
        // AllEntries counts folders too, since a folder in the database's place is set aside just
        // as a file is.
        QCOMPARE(QDir(_dir->path()).entryList({"*.unreadable-*"}, QDir::AllEntries).size(), 0);
    }

    // A storage that refuses (full, or refusing every write) costs nothing:
    // the file stays under its own name, byte for byte, and the next start
    // with the storage back finds the record.
    void refusingStorageLeavesTheRecord_data()
    {
        QTest::addColumn<QString>("storage");
        QTest::addRow("every write refused") << "capped";
        QTest::addRow("no room left") << "full";
    }
    void refusingStorageLeavesTheRecord()
    {
        QFETCH(QString, storage);
        _db.reset(); // a second connection would spare the opening its own files
        std::unique_ptr<SmallDisk> disk;
        QString path = dbPath();
        if (storage == "full") {
            disk = std::make_unique<SmallDisk>(_dir->filePath("disk"));
            if (!disk->mounted)
                QSKIP("this system lets the test mount no tmpfs");
            path = disk->path + "/" + AppDB::DB_NAME;
        }
        {
            // The inner scope closes this connection before the folder is hashed, so the record is
            // settled in the main file.
            AppDB db(path);
            QCOMPARE(int(db.openState()), int(AppDB::OpenState::Opened));
            db.insertFavorData(42);
            db.updateProgressData(0, 0, 1023, 1, 1.8e12);
        }
        const QString folder = QFileInfo(path).absolutePath();
        if (disk)
            disk->fill();
        // Taken after the disk is filled, so the ballast file is part of the picture and must
        // still be there afterwards.
        const auto before = folderPrint(folder);
        QVERIFY(before.contains(AppDB::DB_NAME));
        {
            // Declared before the AppDB and so destroyed after it: the cap is in place for the
            // closing as well as for the opening.
            std::unique_ptr<FileSizeCap> cap;
            if (storage == "capped")
                cap = std::make_unique<FileSizeCap>();
            AppDB refused(path);
            QCOMPARE(int(refused.openState()), int(AppDB::OpenState::Unavailable));
            // Both cases end as Unavailable; storageFull() is what tells a lack of room from other
            // refusals.
            QCOMPARE(refused.storageFull(), storage == "full");
            QVERIFY(refused.setAsidePath().isEmpty());
            Capture none;
            refused.selectAllData(AppDB::FAVOR_WORD_TABLE, none.fn());
            QCOMPARE(none.calls, 0);
        }
        // The file byte for byte; at most an empty log and a shared-memory file
        // that SQLite began, as after any open.
        auto after = folderPrint(folder);
        QCOMPARE(after.value(AppDB::DB_NAME), before.value(AppDB::DB_NAME));
        if (after.contains(AppDB::DB_NAME + "-wal"))
            QCOMPARE(QFileInfo(path + "-wal").size(), 0);
        after.remove(AppDB::DB_NAME + "-wal");
        after.remove(AppDB::DB_NAME + "-shm");
        // With the two SQLite side files taken out, the names must match exactly, so a renamed
        // database or a leftover new file would show here.
        QCOMPARE(after.keys(), before.keys());

        // Gives the room back. The capped case needs no such step, as its cap ended with the scope
        // above.
        if (disk)
            QVERIFY(QFile::remove(disk->path + "/ballast"));
        AppDB again(path);
        QCOMPARE(int(again.openState()), int(AppDB::OpenState::Opened));
        Capture favor, progress;
        again.selectAllData(AppDB::FAVOR_WORD_TABLE, favor.fn());
        again.selectAllData(AppDB::PROGRESS_TABLE, progress.fn(), AppDB::OPTION_REVIEW_BOOKED);
        QVERIFY(favor.rows);
        QCOMPARE(favor.rows->size(), 1);
        QVERIFY(progress.rows);
        QCOMPARE(progress.rows->first().value("pushtime").toLongLong(), qint64(1.8e12));
    }

    void databaseThatCannotBeMadeFails()
    {
        // Its folder would have to be a regular file: nothing can be made there.
        QFile blocker(_dir->filePath("blocker"));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        AppDB db(_dir->filePath("blocker/") + AppDB::DB_NAME);
        // The storage refuses the path; nothing is set aside or made.
        QCOMPARE(int(db.openState()), int(AppDB::OpenState::Unavailable));
        QVERIFY(db.setAsidePath().isEmpty());
        QVERIFY(!db.isOpen());
        Capture months;
        db.selectAllData(AppDB::MONTH_TABLE, months.fn());
        QCOMPARE(months.calls, 0);
    }

    // A batch's rows are seen by the reads after each at once, by another
    // connection only once the batch has ended, and then all of them.
    void batchCommitsOnceAtItsEnd()
    {
        AppDB other(dbPath());
        _db->batch([&] {
            for (int day = 0; day < 16; ++day)
                _db->insertProgressData(2, day);
            Capture own;
            _db->selectDataAtMonth(AppDB::PROGRESS_TABLE, 2, own.fn());
            // Inside the lambda a failing QVERIFY returns from the lambda only. The failure is
            // recorded, but the batch ends normally and the checks after it still run.
            QVERIFY(own.rows);
            QCOMPARE(own.rows->size(), 16);
            Capture seen;
            other.selectDataAtMonth(AppDB::PROGRESS_TABLE, 2, seen.fn());
            // In WAL mode a reader is not blocked by an open write transaction; it sees the last
            // committed state. So the query does run, and finds none of the 16 rows.
            QCOMPARE(seen.calls, 1);
            QVERIFY(!seen.rows);
        });
        Capture after;
        other.selectDataAtMonth(AppDB::PROGRESS_TABLE, 2, after.fn());
        QVERIFY(after.rows);
        QCOMPARE(after.rows->size(), 16);
    }

    void batchKilledBeforeItsEndLeavesNone()
    {
        // Closed first, so that the child is the only one with the file open when it dies.
        _db.reset();
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Added to a copy of the full environment, as the child may need the other variables to
        // find its libraries.
        env.insert(BATCH_KILL_ENV, dbPath());
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(child.waitForFinished(20000));
        // QProcess reports death by a signal as CrashExit; an ordinary exit of the child would
        // mean that the kill never happened.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        _db = std::make_unique<AppDB>(dbPath());
        // Opened, not Recovered: an unfinished transaction is no damage, and SQLite discards it on
        // opening.
        QCOMPARE(_db->openState(), AppDB::OpenState::Opened);
        Capture rows;
        _db->selectDataAtMonth(AppDB::PROGRESS_TABLE, 3, rows.fn());
        QCOMPARE(rows.calls, 1);
        QVERIFY(!rows.rows);
        // The database goes on as before.
        _db->insertProgressData(3, 0);
        _db->selectDataAtMonth(AppDB::PROGRESS_TABLE, 3, rows.fn());
        QCOMPARE(rows.rows->size(), 1);
    }

    void checkpointLeavesEverythingInTheOneFile()
    {
        for (int idx = 0; idx < 50; ++idx)
            _db->insertFavorData(idx);
        // Shows that there is something in the log to move; otherwise the size of 0 checked below
        // would prove nothing.
        QVERIFY(QFileInfo(dbPath() + "-wal").size() > 0);
        QVERIFY(_db->checkpoint());
        QCOMPARE(QFileInfo(dbPath() + "-wal").size(), 0);
        // The file alone, without its log, holds every row.
        const QString copy = _dir->filePath("copy.sql");
        // Copied while _db is still open, so it is the checkpoint and not a closing that put the
        // rows into the main file.
        QVERIFY(QFile::copy(dbPath(), copy));
        QCOMPARE(sqlite3(copy, "SELECT COUNT(*) FROM favor_word_table"), QStringLiteral("50"));
    }
};

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Decided before any test object exists. The call does not return, so the child never starts
    // the tests and cannot start children of its own.
    if (qEnvironmentVariableIsSet(BATCH_KILL_ENV))
        runKilledBatch(qEnvironmentVariable(BATCH_KILL_ENV));
    TestAppDB test;
    // The result becomes the exit code, which is nonzero when a test has failed.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_appdb.moc"
