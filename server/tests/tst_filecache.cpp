/*
 * Writes files of known sizes to a temporary directory, asks a FileCache for them through a
 * ContentRoot, and compares what it still holds with what least-recently-used eviction would
 * leave. The table gives sizes, the order of asking and the expected survivors; a separate test
 * rewrites a file the cache already holds.
 */
#include "ContentRoot.h"
#include "FileCache.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// The file cache over real files: what it holds as files are asked for past
// its cap.
class FileCacheTest : public QObject
{
    Q_OBJECT

private:
    // In bytes. Three files of 3000 fit, at 9000; a fourth would make 12000.
    static constexpr qint64 CAP = 10000;

    static bool write(const QString &path, qint64 size)
    {
        QFile f(path);
        return f.open(QIODevice::WriteOnly) && f.write(QByteArray(qsizetype(size), 'x')) == size;
    }

private slots:
    // Each file named by its letter, its size given by the row; asked for in
    // the order of "asked".
    void eviction_data()
    {
        QTest::addColumn<QList<qint64>>("sizes"); // of files a, b, c, ...
        QTest::addColumn<QString>("asked");
        QTest::addColumn<QString>("held");
        const QList<qint64> four = {3000, 3000, 3000, 3000};
        QTest::addRow("past the cap the oldest goes") << four << u"abcd"_qs << u"bcd"_qs;
        // Asking for a again makes b the oldest, so d pushes out b.
        QTest::addRow("the one asked again stays") << four << u"abcad"_qs << u"acd"_qs;
        QTest::addRow("asked over and over, kept once") << four << u"aaab"_qs << u"ab"_qs;
        // With 8000 for d, even one file of 3000 would make 11000, so all three must go.
        QTest::addRow("a big one makes room for itself")
            << QList<qint64>{3000, 3000, 3000, 8000} << u"abcbd"_qs << u"d"_qs;
        // c is a byte over the cap. It must not push out a and b on its way through.
        QTest::addRow("one over the whole cap is served, not kept")
            << QList<qint64>{3000, 3000, CAP + 1} << u"abca"_qs << u"ab"_qs;
        QTest::addRow("filling it to the byte drops nothing")
            << QList<qint64>{5000, 5000} << u"abab"_qs << u"ab"_qs;
        // In the second round each file asked for has just been dropped: a pushes out b, b pushes
        // out c, and so on, ending with b, c and d.
        QTest::addRow("cycling through more than fits") << four << u"abcdabcd"_qs << u"bcd"_qs;
    }
    void eviction()
    {
        QFETCH(QList<qint64>, sizes);
        QFETCH(QString, asked);
        QFETCH(QString, held);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        for (qsizetype i = 0; i < sizes.size(); ++i)
            QVERIFY(write(dir.filePath(QString(QChar(char16_t(u'a' + i)))), sizes.at(i)));
        // Resolves symbolic links in the temporary path before it becomes the root.
        const ContentRoot root(QDir(dir.path()).canonicalPath());
        FileCache cache(root, CAP);
        for (const QChar name : asked) {
            const auto file = cache.get({QString(name)});
            QVERIFY(file);
            // The letter gives the index into sizes: c is 2.
            QCOMPARE(file->size, sizes.at(name.unicode() - u'a'));
            QCOMPARE(file->data.size(), qsizetype(file->size));
            // Checked after each request, so a passing overshoot is caught as well as one at the
            // end.
            QVERIFY2(cache.totalBytes() <= CAP, QByteArray::number(cache.totalBytes()));
        }
        qint64 total = 0;
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const QString name(QChar(char16_t(u'a' + i)));
            QCOMPARE(cache.holds({name}), held.contains(name));
            if (held.contains(name))
                total += sizes.at(i);
        }
        QCOMPARE(cache.totalBytes(), total);
    }

    // A file that changes is read afresh and counted at its new size.
    void changedFileRecounted()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QVERIFY(write(dir.filePath(u"a"_qs), 3000));
        QVERIFY(write(dir.filePath(u"b"_qs), 3000));
        const ContentRoot root(QDir(dir.path()).canonicalPath());
        FileCache cache(root, CAP);
        QVERIFY(cache.get({u"a"_qs}));
        QVERIFY(cache.get({u"b"_qs}));
        QVERIFY(write(dir.filePath(u"a"_qs), 6000));
        const auto again = cache.get({u"a"_qs});
        QVERIFY(again);
        QCOMPARE(again->data.size(), 6000);
        // 6000 for the new a and 3000 for b. Were the old 3000 still counted, the sum would pass
        // the cap and b would be dropped.
        QCOMPARE(cache.totalBytes(), 9000);
        QVERIFY(cache.holds({u"b"_qs}));
    }
};

QTEST_GUILESS_MAIN(FileCacheTest)
#include "tst_filecache.moc"
