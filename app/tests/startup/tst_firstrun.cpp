/*
 * Checks that a first start can be cut off at a chosen write or rename and still be completed by
 * the next start. A helper program does each start in its own process, so a SIGKILL ends that
 * process and not the test, and the two share nothing but the storage folder. The test process
 * then opens the same folder through LocalSaveData and compares what it finds. Two further tests
 * cover the clearing of leftover temporaries at start and when the intro movie counts as seen.
 */
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "base/DurableFile.h"
#include "manager/AttendanceManager.h"
#include "view/fx/IntroMovie.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Run
{
    // These initial values are also the result of a timeout: neither killed nor exit code 0, so
    // every caller's check fails on it.
    bool killed = false;
    int exitCode = -1;
    QByteArray output;
};

// One start of the writer on storage, stopped where asked.
Run startWriter(const QString &storage, const QStringList &stop = {})
{
    QProcess p;
    // The writer gets the storage folder first, then the stop if there is one, as in "write 3".
    // With an empty stop it sets no hook and runs to its end.
    p.start(QStringLiteral(START_WRITER), QStringList{storage} + stop);
    Run r;
    if (!p.waitForFinished(30000)) {
        // Reaps the hung writer before p is destroyed, so it can't go on writing into the caller's
        // folder.
        p.kill();
        p.waitForFinished();
        return r;
    }
    // Qt reports a process ended by a signal as CrashExit, which is how the writer's SIGKILL shows
    // up here.
    r.killed = p.exitStatus() == QProcess::CrashExit;
    r.exitCode = p.exitCode();
    r.output = p.readAllStandardOutput() + p.readAllStandardError();
    return r;
}

QStringList temporariesBelow(const QString &root)
{
    QStringList out;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        if (DurableFile::isTemporary(QFileInfo(path).fileName()))
            out << path;
    }
    return out;
}

} // namespace

// The first-run writes, stopped dead at every point, then started again: the
// second start always ends with every default and a whole attendance week.
class TestFirstRun : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // The store and the settings are static and outlive a test row, so both are put back
        // before the next row uses another folder.
        LocalSaveData::close();
        AppSettings::resetSettings();
    }

    void killAtAnyWriteKeepsTheDefaults_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<int>("n");
        // More stops than the start has writes: the last rows run to the end.
        for (int n = 1; n <= 12; ++n)
            QTest::addRow("after store write %d", n) << "write" << n;
        for (int n = 1; n <= 4; ++n)
            QTest::addRow("before rename %d", n) << "rename" << n;
    }
    void killAtAnyWriteKeepsTheDefaults()
    {
        QFETCH(QString, where);
        QFETCH(int, n);
        QTemporaryDir dir;
        const Run first = startWriter(dir.path(), {where, QString::number(n)});
        // Both endings are valid: if n is above the number of writes or renames, the count never
        // reaches it and the writer exits with 0.
        QVERIFY2(first.killed || first.exitCode == 0, first.output.constData());
        // The hook fires before the rename, so the temporary must still be there. Without this
        // check the final one could pass with nothing to clear.
        if (first.killed && where == "rename")
            QVERIFY(!temporariesBelow(dir.path()).isEmpty()); // what the kill left
        const Run second = startWriter(dir.path());
        QVERIFY2(!second.killed && second.exitCode == 0, second.output.constData());

        AppSettings::setStorageRoot(dir.path());
        // Closed and opened again after the root is set, so the values come from the folder the
        // writers used.
        LocalSaveData::close();
        LocalSaveData::init();
        QVERIFY(LocalSaveData::downloadedWordIdx());
        QVERIFY(LocalSaveData::enableAlarm());
        QVERIFY(LocalSaveData::enableBackgroundPlay());
        QVERIFY(LocalSaveData::downloadedNagIdx() && LocalSaveData::downloadedSenIdx() &&
                LocalSaveData::downloadedNagTxtIdx());
        QVERIFY(LocalSaveData::attendanceScores());
        // QVERIFY leaves the test on failure, which guards the dereference below.
        QVERIFY(LocalSaveData::attendanceExDate());
        QList<double> week;
        const QDate today = AttendanceManager::today();
        // Oldest day first: today minus WINDOW - 1 days, up to today as the last entry.
        for (int i = AttendanceManager::WINDOW - 1; i >= 0; --i)
            week << AttendanceManager::midnightOf(today.addDays(-i));
        QCOMPARE(*LocalSaveData::attendanceExDate(), week);
        QVERIFY(LocalSaveData::attendanceDate());
        QCOMPARE(LocalSaveData::attendanceDate()->last(), week.last());
        // The start cleared what the kill left behind.
        QCOMPARE(temporariesBelow(dir.path()), QStringList());
    }

    void cacheTemporariesAreRemovedAtStart()
    {
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("word")) && QDir().mkpath(dir.filePath("txt/sens")));
        const QStringList leftovers = {"word/word_00001.mp3.tmp-a1B2c3",
                                       "txt/sens/sen_00001.txt.tmp-zzzzzz"};
        // Near misses: a finished file, and a name whose ending after ".tmp-" has five characters
        // where the leftovers have six.
        const QStringList kept = {"word/word_00001.mp3", "word/notes.tmp-short"};
        for (const QString &name : leftovers + kept) {
            QFile f(dir.filePath(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        const Run run = startWriter(dir.path());
        QVERIFY2(!run.killed && run.exitCode == 0, run.output.constData());
        for (const QString &name : leftovers)
            QVERIFY2(!QFileInfo::exists(dir.filePath(name)), qPrintable(name));
        for (const QString &name : kept)
            QVERIFY2(QFileInfo::exists(dir.filePath(name)), qPrintable(name));
    }

    void introMovieThatCannotPlayIsNotSeen_data()
    {
        QTest::addColumn<bool>("plays");
        QTest::addRow("ends normally") << true;
        QTest::addRow("cannot play") << false;
    }
    void introMovieThatCannotPlayIsNotSeen()
    {
        QFETCH(bool, plays);
        QTemporaryDir dir;
        AppSettings::setStorageRoot(dir.path());
        LocalSaveData::close();
        LocalSaveData::init();
        IntroMovie movie(dir.path());
        QSignalSpy ended(&movie, &IntroMovie::ended);
        movie.start();
        if (plays)
            movie.reachedEnd();
        else
            movie.failed();
        QVERIFY(!movie.playing());
        QCOMPARE(ended.size(), 1); // the app becomes touchable either way
        // Only a movie that reached its end sets the flag; a failed one leaves it unset.
        QCOMPARE(LocalSaveData::isRunPast(), plays);
    }
};

QTEST_MAIN(TestFirstRun)
#include "tst_firstrun.moc"
