/*
 * Keeps the study record in one SQLite file behind a named Qt SQL connection. The constructor
 * opens the file, checks it and makes its tables; the kind of failure decides whether the file is
 * left alone or renamed and replaced by a fresh one. After that, the public operations build an
 * SQL text with bound values and hand it to run(), which finds the connection by name, executes
 * and copies out the rows. Their callbacks run after a successful statement, on the caller's
 * stack. A failed statement leaves its code in _lastErrorCode, from which open() tells a bad file
 * from a refusing storage.
 */
#include "appdata/AppDB.h"
#include "appdata/AppDataLog.h"

#include "appdata/AppSettings.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStorageInfo>
#include <QUuid>

#include <cmath>

namespace {

// SQLite's primary result codes, as its C header numbers them (the driver
// hands them over as text; the header itself is not a build dependency).
constexpr int SQLITE_PERM = 3;
constexpr int SQLITE_BUSY = 5;
constexpr int SQLITE_LOCKED = 6;
constexpr int SQLITE_NOMEM = 7;
constexpr int SQLITE_READONLY = 8;
constexpr int SQLITE_IOERR = 10;
constexpr int SQLITE_FULL = 13;
constexpr int SQLITE_CANTOPEN = 14;
constexpr int SQLITE_PROTOCOL = 15;

// Less room than this counts as a full storage when the database is refused.
constexpr qint64 FULL_BELOW_BYTES = 4 * 1024 * 1024;

// Review times are whole milliseconds; bind them as integers.
QVariant timeValue(double ms)
{
    // Rounds to the nearest whole number, so 1500.6 is bound as 1501, where a plain cast would cut
    // it to 1500.
    return QVariant::fromValue<qint64>(qint64(std::llround(ms)));
}

// One hook for the whole process, shared by all AppDB objects and empty until setWriteHook() fills
// it.
std::function<void()> &writeHook()
{
    static std::function<void()> hook;
    return hook;
}

// Looks at the first word only, in capitals and with no space before it, so SQL passed to run()
// has to start that way. BEGIN, COMMIT and ROLLBACK count as writes here, as CREATE does.
bool writes(const QString &sql)
{
    return !sql.startsWith(QLatin1String("SELECT")) && !sql.startsWith(QLatin1String("PRAGMA"));
}

} // namespace

// Qt keeps connections in a process-wide registry by name; the fresh UUID keeps two AppDB objects
// from sharing one, even on the same path.
AppDB::AppDB(const QString &path)
    : _path(path.isEmpty() ? QDir(AppSettings::storageRoot()).filePath(DB_NAME) : path)
    , _connectionName(QStringLiteral("vembrik-") + QUuid::createUuid().toString(QUuid::Id128))
{
    // SQLite makes a missing file but not a missing folder.
    QDir().mkpath(QFileInfo(_path).absolutePath());
    const OpenResult first = open();
    if (first == OpenResult::Ok) {
        _openState = OpenState::Opened;
        return;
    }
    if (first == OpenResult::StorageRefused) {
        // With the connection closed, isOpen() gives false and each later run() returns false
        // before it reaches the file.
        close();
        _openState = OpenState::Unavailable;
        // The limit is 4 * 1024 * 1024 = 4194304 bytes: a refusal with 3000000 bytes left is
        // reported as full, one with 5000000 left is not.
        _storageFull =
            QStorageInfo(QFileInfo(_path).absolutePath()).bytesAvailable() < FULL_BELOW_BYTES;
        qCCritical(lcDb).noquote() << "the storage refuses the study database" << _path
                                   << (_storageFull ? "(no room left)" : "") << "- left as it is";
        return;
    }
    // As the store does: keep the unreadable file for a later look, start afresh.
    // It is renamed before the connection closes, since closing removes a
    // log that SQLite could not use.
    const bool setAsideOk = setAside();
    // The connection still refers to the renamed file, so it is closed before open() makes a new
    // one at _path. After a failed rename open() is not tried again, as the unreadable file may
    // still be in the way.
    close();
    if (setAsideOk && open() == OpenResult::Ok) {
        _openState = OpenState::Recovered;
        qCWarning(lcDb).noquote() << "the study database" << _path << "was unreadable; set aside as"
                                  << _setAsidePath << "and started afresh";
        return;
    }
    close();
    _openState = OpenState::Failed;
    qCCritical(lcDb).noquote() << "cannot make a study database at" << _path;
}

AppDB::~AppDB()
{
    // removeDatabase() expects that no handle to the connection is in use. close() holds its
    // handle in its own scope, so it is gone by the next line.
    close();
    QSqlDatabase::removeDatabase(_connectionName);
}

// The constructor may call this twice. The second time the connection name is already registered
// and is reused; the false argument keeps Qt from opening it before the path is set.
AppDB::OpenResult AppDB::open()
{
    QSqlDatabase db = QSqlDatabase::contains(_connectionName)
                          ? QSqlDatabase::database(_connectionName, false)
                          : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), _connectionName);
    db.setDatabaseName(_path);
    // A folder in the file's place is no database, and nothing else can be.
    if (QFileInfo(_path).isDir()) {
        qCWarning(lcDb).noquote() << "a folder sits where the study database belongs:" << _path;
        // This result sends the constructor to setAside(), whose rename moves the folder out of
        // the way.
        return OpenResult::NotADatabase;
    }
    if (!db.open())
        return failure(QStringLiteral("cannot open the study database"),
                       db.lastError().nativeErrorCode().toInt());
    // WAL with full sync: a committed write is on disk before the call returns,
    // so it survives an app crash and a power cut; one sync a commit.
    _lastErrorCode = 0;
    Rows check;
    // SQLite does not read the content when it opens a file, so a file that is no database shows
    // itself only at these statements. run() puts the reason in _lastErrorCode, which was zeroed
    // so that no older code is taken for it.
    if (!run(QStringLiteral("PRAGMA journal_mode=WAL"), {}) ||
        !run(QStringLiteral("PRAGMA synchronous=FULL"), {}) ||
        !run(QStringLiteral("PRAGMA quick_check"), {}, &check))
        return failure(QStringLiteral("cannot read the study database"), _lastErrorCode);
    // A sound file gives exactly one row with the text "ok"; a damaged one gives rows that
    // describe the problems. The value is read through the row's first key, so the column's name
    // does not matter.
    if (!check || check->size() != 1 ||
        check->first().value(check->first().keys().value(0)).toString() != QLatin1String("ok")) {
        qCWarning(lcDb).noquote() << "the study database" << _path << "fails its integrity check";
        return OpenResult::NotADatabase;
    }
    // The tables come after the check, so nothing is added to a file that failed it. run() does
    // not clear the code on success, so the code of a failed CREATE or INSERT is still there after
    // the COMMIT that follows it.
    if (!createTables())
        return failure(QStringLiteral("cannot set up the study database"), _lastErrorCode);
    return OpenResult::Ok;
}

// Whether a failure is the file's (it is not a study database) or the
// storage's (full, read-only, I/O, held by another process): only the first
// may cost the file.
AppDB::OpenResult AppDB::failure(const QString &what, int code) const
{
    qCWarning(lcDb).noquote() << what << _path << "- SQLite code" << code;
    // An extended SQLite code carries the primary code in its low byte: 522 & 0xff is 10, an I/O
    // error, so the file is kept. Codes outside the list, such as 11 for a corrupt file or 26 for
    // one that is no database, fall to the default and let the file be set aside.
    switch (code & 0xff) {
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_READONLY:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_CANTOPEN:
    case SQLITE_PROTOCOL:
        return OpenResult::StorageRefused;
    default:
        return OpenResult::NotADatabase;
    }
}

void AppDB::close()
{
    // The local object is a handle to the shared connection, so closing it closes the connection
    // for every later lookup by name. Calling this on a closed connection does nothing.
    QSqlDatabase db = QSqlDatabase::database(_connectionName, false);
    if (db.isOpen())
        db.close();
}

bool AppDB::setAside()
{
    // The suffix comes after the new base name, as in <path>.unreadable-1700000000000-wal, so the
    // renamed log still matches the renamed database and SQLite can pair them.
    _setAsidePath = _path + QStringLiteral(".unreadable-") +
                    QString::number(QDateTime::currentMSecsSinceEpoch());
    bool ok = true;
    // The -wal file can hold commits that are not yet in the main file. Left behind, it would be
    // lost to the old database and lie beside a new one it does not belong to.
    for (const QString &suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        const QString from = _path + suffix;
        // exists() follows a link and gives false when its target is gone, so a dangling link
        // needs the second test to be moved too.
        if (!QFileInfo::exists(from) && !QFileInfo(from).isSymLink())
            continue;
        // QDir::rename also moves a folder that sits in the file's place.
        if (!QDir().rename(from, _setAsidePath + suffix)) {
            qCWarning(lcDb).noquote() << "cannot set aside" << from;
            // The remaining files are still tried, but one failed rename is enough to keep the
            // constructor from starting afresh.
            ok = false;
        }
    }
    return ok;
}

bool AppDB::isOpen() const
{
    return QSqlDatabase::database(_connectionName, false).isOpen();
}

bool AppDB::checkpoint()
{
    // TRUNCATE also cuts the -wal file to zero length once its content is in the main file.
    Rows rows;
    return run(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"), {}, &rows);
}

// The result speaks of the commit only. A statement that fails inside does not roll the others
// back, so a caller who needs all of them has to note their results, as createTables() does.
bool AppDB::batch(const std::function<void()> &statements)
{
    if (!statements)
        return true;
    // Nested, or no transaction to be had: each statement commits alone.
    if (_batchDepth > 0 || !run(QStringLiteral("BEGIN"), {})) {
        // In a nested call the statements join the transaction that the outer call began. The true
        // returned here then says nothing of the commit, which the outer call reports.
        statements();
        return true;
    }
    // SQLite refuses a BEGIN inside a transaction; the raised depth tells a nested batch() not to
    // issue one.
    ++_batchDepth;
    statements();
    --_batchDepth;
    if (run(QStringLiteral("COMMIT"), {}))
        return true;
    // A refused COMMIT can leave the transaction open. Without the rollback the next BEGIN would
    // fail and later writes would pile up in the unfinished transaction.
    run(QStringLiteral("ROLLBACK"), {});
    return false;
}

bool AppDB::createTables()
{
    // A new file's tables and first rows in one commit.
    bool made = false;
    // Both parts are needed: made is false when a statement failed, batch() is false when the
    // commit did. Capturing made by reference works because batch() runs the function before it
    // returns.
    return batch([this, &made] { made = createTablesNow(); }) && made;
}

// Runs at every opening, so each step must leave existing data alone: the tables are made only if
// missing, and a first row goes in only when the SELECT finds none.
bool AppDB::createTablesNow()
{
    Rows rows;
    bool ok = run(QStringLiteral("CREATE TABLE IF NOT EXISTS month_table "
                                 "(id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER)"),
                  {}) &&
              run(QStringLiteral("SELECT * FROM month_table"), {}, &rows);
    if (ok && !rows)
        ok = run(QStringLiteral("INSERT INTO month_table (month) VALUES (?)"), {0});

    ok = ok && run(QStringLiteral("CREATE TABLE IF NOT EXISTS progress_table "
                                  "(id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER, "
                                  "day INTEGER, progress INTEGER, repeat INTEGER, "
                                  "pushtime NUMERIC)"),
                   {});
    rows.reset();
    // An empty table leaves rows without a value, and then one row for month 0, day 0 is inserted
    // with its other numbers at 0.
    ok = ok && run(QStringLiteral("SELECT * FROM progress_table"), {}, &rows);
    if (ok && !rows)
        ok = run(QStringLiteral("INSERT INTO progress_table (month, day, progress, repeat, "
                                "pushtime) VALUES (?, ?, 0, 0, 0)"),
                 {0, 0});

    // These two tables start without rows. UNIQUE on idxWord makes a second insert of the same
    // word fail, so a word is a favourite at most once.
    return ok &&
           run(QStringLiteral("CREATE TABLE IF NOT EXISTS quiz_table "
                              "(id INTEGER PRIMARY KEY AUTOINCREMENT, month INTEGER, "
                              "sequence INTEGER, score INTEGER)"),
               {}) &&
           run(QStringLiteral("CREATE TABLE IF NOT EXISTS favor_word_table "
                              "(id INTEGER PRIMARY KEY AUTOINCREMENT, idxWord INTEGER UNIQUE)"),
               {});
}

void AppDB::setWriteHook(std::function<void()> hook)
{
    writeHook() = std::move(hook);
}

// SQL cannot bind a table name as a value, so names are joined into the text; this list limits
// what can be joined. The comparison is exact, including case.
bool AppDB::knownTable(const QString &table)
{
    return table == MONTH_TABLE || table == PROGRESS_TABLE || table == QUIZ_TABLE ||
           table == FAVOR_WORD_TABLE;
}

// The one way to the database for every statement. Values fill the question marks in order. rows
// and changed are written only on success, and a closed connection gives false without touching
// _lastErrorCode.
bool AppDB::run(const QString &sql, const QVariantList &values, Rows *rows, int *changed)
{
    QSqlDatabase db = QSqlDatabase::database(_connectionName, false);
    if (!db.isOpen())
        return false;
    QSqlQuery query(db);
    if (!query.prepare(sql)) {
        _lastErrorCode = query.lastError().nativeErrorCode().toInt();
        qCWarning(lcDb).noquote() << "statement refused:" << sql << query.lastError().text();
        return false;
    }
    for (const QVariant &v : values)
        query.addBindValue(v);
    // Decided once, before execution, so both hook calls go by the same answer. When exec() fails,
    // the second call is left out.
    const bool hooked = writeHook() && writes(sql);
    if (hooked)
        writeHook()();
    if (!query.exec()) {
        _lastErrorCode = query.lastError().nativeErrorCode().toInt();
        qCWarning(lcDb).noquote() << "statement failed:" << sql << query.lastError().text();
        return false;
    }
    if (hooked)
        writeHook()();
    if (changed)
        *changed = query.numRowsAffected();
    if (rows) {
        QList<QVariantMap> list;
        // The whole result is copied, so the query object is gone when run() returns. The select
        // methods call their callbacks after that, and a callback can issue further statements
        // with no cursor left open.
        while (query.next()) {
            const QSqlRecord record = query.record();
            QVariantMap row;
            for (int i = 0; i < record.count(); ++i)
                row.insert(record.fieldName(i), record.value(i));
            list.append(row);
        }
        // No rows is given as an empty optional, never as an empty list, so callers need to test
        // only one case.
        if (list.isEmpty())
            rows->reset();
        else
            *rows = list;
    }
    return true;
}

// An unknown table returns without a callback, while a known one with no match calls back with an
// empty optional. favor_word_table has no month column, so for it the statement is refused and
// nothing is called.
void AppDB::selectDataAtMonth(const QString &table, int idxMonth, const Callback &onComplete)
{
    if (!knownTable(table))
        return;
    Rows rows;
    if (run(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE month=?"), {idxMonth},
            &rows) &&
        onComplete)
        onComplete(rows);
}

// Of the tables made here only progress_table has both month and day; with another one the
// statement is refused and the callback is not called.
void AppDB::selectDataAtDay(const QString &table, int month, int day, const Callback &onComplete)
{
    if (!knownTable(table))
        return;
    Rows rows;
    if (run(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE month=? AND day=?"),
            {month, day}, &rows) &&
        onComplete)
        onComplete(rows);
}

void AppDB::selectAllData(const QString &table, const Callback &onComplete, const QString &option)
{
    // Only the app's own tables and option texts reach a statement.
    if (!knownTable(table) ||
        !(option.isEmpty() || option == OPTION_REVIEW_DUE || option == OPTION_REVIEW_BOOKED)) {
        qCWarning(lcDb).noquote() << "select refused for table" << table << "option" << option;
        return;
    }
    // OPTION_REVIEW_BOOKED on progress_table gives SELECT * FROM progress_table WHERE pushtime > 0
    // ORDER BY pushtime ASC. Both option texts name columns that only progress_table has, so they
    // go with that table alone.
    Rows rows;
    if (run(QStringLiteral("SELECT * FROM ") + table + QLatin1Char(' ') + option, {}, &rows) &&
        onComplete)
        onComplete(rows);
}

// quiz_table has no unique rule on month and sequence, so a second call for the same quiz adds a
// second row, and updateQuizData() then changes both. The callback gets an empty optional, since
// an INSERT yields no rows.
void AppDB::insertQuizData(int month, int sequence, int score, const Callback &onComplete)
{
    if (run(QStringLiteral("INSERT INTO quiz_table (month, sequence, score) VALUES (?,?,?)"),
            {month, sequence, score}) &&
        onComplete)
        onComplete(std::nullopt);
}

// Adds a row even if the month and day already have one. The new row starts with progress, repeat
// and pushtime at 0.
void AppDB::insertProgressData(int month, int day, const Callback &onComplete)
{
    if (run(QStringLiteral("INSERT INTO progress_table (month, day, progress, repeat, pushtime) "
                           "VALUES (?,?, 0, 0, 0)"),
            {month, day}) &&
        onComplete)
        onComplete(std::nullopt);
}

// progress is written at each call; repeat and pushtime only when above -1, so their defaults
// leave the columns as they are and 0 is a real value. True means that the statement ran, even if
// no row matched.
bool AppDB::updateProgressData(int month, int day, int progress, int repeat, double pushtime,
                               const std::function<void()> &onComplete)
{
    QString sql = QStringLiteral("UPDATE progress_table SET ");
    QVariantList values;
    if (repeat > -1) {
        sql += QStringLiteral("repeat=?,");
        values << repeat;
    }
    // A NaN also fails this comparison and leaves the stored time unchanged.
    if (pushtime > -1) {
        sql += QStringLiteral("pushtime=?,");
        values << timeValue(pushtime);
    }
    // progress comes last, so the comma after an optional column is always followed by another
    // one. updateProgressData(2, 5, 7, 1) gives SET repeat=?,progress=? WHERE month=? AND day=?
    // with the values 1, 7, 2, 5, added in the order of the question marks.
    sql += QStringLiteral("progress=? WHERE month=? AND day=?");
    values << progress << month << day;
    if (!run(sql, values))
        return false;
    if (onComplete)
        onComplete();
    return true;
}

// A quiz without a row changes nothing, yet the callback still runs, since the statement itself
// succeeded.
void AppDB::updateQuizData(int month, int sequence, int score, const Callback &onComplete)
{
    if (run(QStringLiteral("UPDATE quiz_table SET score=? WHERE month=? AND sequence=?"),
            {score, month, sequence}) &&
        onComplete)
        onComplete(std::nullopt);
}

// A word that is already a favourite breaks the UNIQUE rule: the failure is logged and onComplete
// is not called.
void AppDB::insertFavorData(int idxWord, const Callback &onComplete)
{
    if (run(QStringLiteral("INSERT INTO favor_word_table (idxWord) VALUES (?)"), {idxWord}) &&
        onComplete)
        onComplete(std::nullopt);
}

// idx is compared with idxWord, not with the row's id. Removing a word that is not there still
// counts as success.
void AppDB::deleteFavorData(int idx, const Callback &onComplete)
{
    if (run(QStringLiteral("DELETE FROM favor_word_table WHERE idxWord=?"), {idx}) && onComplete)
        onComplete(std::nullopt);
}

void AppDB::migration(const std::function<void(int)> &onComplete)
{
    // OPTION_REVIEW_DUE leaves out rows with progress 1023, so the changed sets no longer appear
    // there. SQLite counts the rows that matched, so a second run reports them again although
    // their values stay the same.
    int changed = 0;
    if (run(QStringLiteral("UPDATE progress_table SET progress=1023 WHERE pushtime > 0"), {},
            nullptr, &changed) &&
        onComplete)
        onComplete(changed);
}
