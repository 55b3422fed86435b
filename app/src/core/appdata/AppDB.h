#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>
#include <functional>
#include <optional>

// The study record: progress of every set, best quiz scores and favourites, in
// one SQLite file. Every operation runs to completion, callback included,
// before it returns. A failed statement changes nothing and calls nothing.
class AppDB
{
public:
    using Rows = std::optional<QList<QVariantMap>>; // none when a statement yields no rows
    using Callback = std::function<void(const Rows &)>;

    static inline const QString DB_NAME = QStringLiteral("VembrikJapanese.sql");
    static inline const QString MONTH_TABLE = QStringLiteral("month_table");
    static inline const QString PROGRESS_TABLE = QStringLiteral("progress_table");
    static inline const QString QUIZ_TABLE = QStringLiteral("quiz_table");
    static inline const QString FAVOR_WORD_TABLE = QStringLiteral("favor_word_table");

    // The only option texts that selectAllData accepts.
    static inline const QString OPTION_REVIEW_DUE =
        QStringLiteral("WHERE progress!=1023 AND repeat > 0 ORDER BY repeat ASC, id ASC");
    static inline const QString OPTION_REVIEW_BOOKED =
        QStringLiteral("WHERE pushtime > 0 ORDER BY pushtime ASC");

    // How the opening went.
    enum class OpenState {
        Opened,      // the file was read (or made new)
        Recovered,   // it was not a database: set aside, and a fresh one made
        Unavailable, // the storage refused (full, read-only, I/O): the file is
                     // left as it was, and nothing works this run
        Failed       // not a database, and not even a fresh one could be made
    };

    // Opens (or creates) the file in the private storage, or at path. A file
    // that SQLite could read but that is not a sound study database (not a
    // database, failed integrity check, foreign schema) is renamed, with its
    // -wal and -shm, to <name>.unreadable-<ms>, and a fresh database takes its
    // place. When the storage itself refuses, the file is never touched: a
    // full disk must not cost the learner the record.
    explicit AppDB(const QString &path = QString());
    ~AppDB();
    AppDB(const AppDB &) = delete;
    AppDB &operator=(const AppDB &) = delete;

    bool isOpen() const;
    QString path() const { return _path; }
    OpenState openState() const { return _openState; }
    // Where the unreadable file went (Recovered only).
    QString setAsidePath() const { return _setAsidePath; }
    // Unavailable because the storage has (next to) no room left.
    bool storageFull() const { return _storageFull; }

    // Folds the write-ahead log back into the one file, so that the file alone
    // holds everything (on going to the background and at exit).
    bool checkpoint();

    void selectDataAtMonth(const QString &table, int idxMonth, const Callback &onComplete = {});
    void selectDataAtDay(const QString &table, int month, int day, const Callback &onComplete = {});
    void selectAllData(const QString &table, const Callback &onComplete = {},
                       const QString &option = QString());
    void insertQuizData(int month, int sequence, int score, const Callback &onComplete = {});
    void insertProgressData(int month, int day, const Callback &onComplete = {});
    // False when the store refused the write (onComplete is then not called).
    bool updateProgressData(int month, int day, int progress, int repeat = -1, double pushtime = -1,
                            const std::function<void()> &onComplete = {});
    void updateQuizData(int month, int sequence, int score, const Callback &onComplete = {});
    void insertFavorData(int idxWord, const Callback &onComplete = {});
    void deleteFavorData(int idx, const Callback &onComplete = {});
    // Marks every set with a review time as fully studied; gives the rows changed.
    void migration(const std::function<void(int)> &onComplete = {});

    // Runs the operations that statements issues as one commit, so that they
    // cost the disk one sync: each is visible to the reads after it at once,
    // but all of them reach the disk together at the end, or (a kill before
    // it, a failed commit) none does. Only for rows that are made again when
    // they are found missing. False when the commit failed.
    bool batch(const std::function<void()> &statements);

    // Runs just before and just after every statement that writes (tests stop
    // the app dead at one exact write here).
    static void setWriteHook(std::function<void()> hook);

private:
    bool run(const QString &sql, const QVariantList &values, Rows *rows = nullptr,
             int *changed = nullptr);
    static bool knownTable(const QString &table);
    enum class OpenResult { Ok, NotADatabase, StorageRefused };
    OpenResult open();
    OpenResult failure(const QString &what, int code) const;
    void close();
    bool setAside();
    bool createTables();
    bool createTablesNow();

    QString _path;
    QString _connectionName;
    OpenState _openState = OpenState::Failed;
    QString _setAsidePath;
    bool _storageFull = false;
    int _lastErrorCode = 0; // SQLite's primary result code of the last failed statement
    int _batchDepth = 0;
};
