/*
 * Checks number and version formatting, fixed settings tables, the replaceable clock, and the
 * loading of settings from JSON. Most tests are table-driven: a slot ending in _data adds rows,
 * and the slot of the same name without it runs once per row and fetches the columns. The settings
 * and the clock are static state shared by the whole process, so a test that changes them has to
 * put them back before the next one runs. Settings tests write a file into a temporary directory,
 * load it, and compare both the accessors and the error text.
 */
#include "appdata/AppSettings.h"
#include "utils/NumberFormat.h"

#include <QSet>
#include <QTemporaryDir>
#include <QTest>

class TestAppSettings : public QObject
{
    Q_OBJECT

private slots:
    void versionToInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addRow("1.2.3") << "1.2.3" << 123;
        // The dots are dropped and the digits read as one number, so 1.2.10 becomes 1210 and 1.3.0
        // only 130. The result therefore does not order versions; compareVersions() does that.
        QTest::addRow("1.2.10") << "1.2.10" << 1210;
        QTest::addRow("1.3.0") << "1.3.0" << 130;
        QTest::addRow("2.0") << "2.0" << 20;
        QTest::addRow("10.0.0") << "10.0.0" << 1000;
        // One letter makes the whole text count as 0 instead of the digits before it, 12.
        QTest::addRow("letters") << "1.2b" << 0;
        QTest::addRow("empty") << "" << 0;
        QTest::addRow("dots only") << "..." << 0;
    }
    void versionToInt()
    {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(NumberFormat::versionToInt(text), value);
    }

    void compareVersions_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("sign");
        QTest::addRow("1.2.10 older than 1.3.0") << "1.2.10"
                                                 << "1.3.0" << -1;
        QTest::addRow("1.2.3 older than 1.2.4") << "1.2.3"
                                                << "1.2.4" << -1;
        // A missing part counts as zero, so 1.2 and 1.2.0 are equal.
        QTest::addRow("equal with missing part") << "1.2"
                                                 << "1.2.0" << 0;
        QTest::addRow("2.0 newer than 1.9.9") << "2.0"
                                              << "1.9.9" << 1;
    }
    void compareVersions()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, sign);
        const int c = NumberFormat::compareVersions(a, b);
        // Reduces the result to -1, 0 or 1, because only its sign is checked, not its size.
        QCOMPARE((c > 0) - (c < 0), sign);
    }

    void secondToHour3_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<QString>("text");
        QTest::addRow("59") << qint64(59) << "00:00";
        // Whole minutes only, rounded down: 3599 seconds are 59 minutes and 59 seconds, shown as
        // 00:59.
        QTest::addRow("3599") << qint64(3599) << "00:59";
        QTest::addRow("3600") << qint64(3600) << "01:00";
        QTest::addRow("86399") << qint64(86399) << "23:59";
        QTest::addRow("86400") << qint64(86400) << "24:00";
        // Hours neither wrap at 24 nor stop at two digits: 360000 / 3600 = 100.
        QTest::addRow("three-digit hours") << qint64(360000) << "100:00";
    }
    void secondToHour3()
    {
        QFETCH(qint64, seconds);
        QFETCH(QString, text);
        QCOMPARE(NumberFormat::secondToHour3(seconds), text);
    }

    void getTimeSeconds_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("seconds");
        QTest::addRow("0") << 0 << 0;
        QTest::addRow("day") << 1 << 86400;
        QTest::addRow("week") << 2 << 604800;
        QTest::addRow("30 days") << 3 << 2592000;
        // Only steps 1 to 3 stand for a span; values on either side of them give 0 seconds.
        QTest::addRow("4") << 4 << 0;
        QTest::addRow("-1") << -1 << 0;
    }
    void getTimeSeconds()
    {
        QFETCH(int, step);
        QFETCH(int, seconds);
        QCOMPARE(AppSettings::getTimeSeconds(step), seconds);
    }

    void engSeq_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("fileNumber");
        QTest::addRow("0") << 0 << 0;
        QTest::addRow("1") << 1 << 27;
        QTest::addRow("19") << 19 << 491;
        QTest::addRow("171") << 171 << 422;
        // The fixed order ends at index 171; the ascending remainder starts here with 10, then 37.
        QTest::addRow("172") << 172 << 10;
        QTest::addRow("173") << 173 << 37;
        QTest::addRow("491") << 491 << 490;
        QTest::addRow("492") << 492 << 492;
        QTest::addRow("999") << 999 << 999;
    }
    void engSeq()
    {
        QFETCH(int, index);
        QFETCH(int, fileNumber);
        QCOMPARE(AppSettings::ENG_SEQ().at(index), fileNumber);
    }

    void engSeqIsPermutation()
    {
        const QVector<int> &seq = AppSettings::ENG_SEQ();
        QCOMPARE(seq.size(), 1000);
        QSet<int> seen;
        for (int n : seq) {
            QVERIFY(n >= 0 && n < 1000);
            seen.insert(n);
        }
        // With 1000 entries, all within 0 to 999, 1000 distinct values mean that no number is
        // missing or repeated.
        QCOMPARE(seen.size(), 1000);
        for (int i = 492; i < 1000; ++i)
            QCOMPARE(seq.at(i), i);
        // The stretch after the fixed order ascends.
        for (int i = 173; i < 1000; ++i)
            QVERIFY(seq.at(i) > seq.at(i - 1));
    }

    void clockIsSettable()
    {
        AppSettings::setClock([] { return 1234.5; });
        QCOMPARE(AppSettings::nowTime(), 1234.5);
        // A null clock brings the real time back. The bound of 1.6e12 also pins the unit: it is a
        // moment in 2020 in milliseconds since 1970, which a count of seconds would not reach.
        AppSettings::setClock(nullptr);
        QVERIFY(AppSettings::nowTime() > 1.6e12);
    }

    void settingsFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Two good entries, one of the wrong type and one unknown. The load returns false, yet the
        // good entries must still take effect.
        f.write("{\"siteFtp\":\"https://cdn.example.net/v/"
                "\",\"shiftOdd\":7,\"allowHttp\":\"yes\",\"bogus\":1}");
        f.close();
        QString errors;
        QVERIFY(!AppSettings::loadSettingsFile(path, &errors));
        QCOMPARE(AppSettings::SITE_FTP(), QStringLiteral("https://cdn.example.net/v/"));
        QCOMPARE(AppSettings::SHIFT_ODD(), 7);
        // The ill-typed and the unknown entries are reported and change nothing.
        QVERIFY(AppSettings::ALLOW_HTTP());
        QVERIFY(errors.contains("allowHttp"));
        QVERIFY(errors.contains("bogus"));
        // Without this the changed values would carry over into later tests; 5 is the default that
        // comes back.
        AppSettings::resetSettings();
        QCOMPARE(AppSettings::SHIFT_ODD(), 5);
    }

    void shiftAmountsMustBeSmallPositiveWholeNumbers_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("accepted");
        QTest::addRow("one") << QByteArray("1") << true;
        // The upper limit itself is accepted; the row with MAX_SHIFT + 1 checks the other side of
        // it.
        QTest::addRow("largest") << QByteArray::number(AppSettings::MAX_SHIFT) << true;
        QTest::addRow("zero") << QByteArray("0") << false;
        QTest::addRow("negative") << QByteArray("-3") << false;
        QTest::addRow("too large") << QByteArray::number(AppSettings::MAX_SHIFT + 1) << false;
        QTest::addRow("fraction") << QByteArray("2.5") << false;
        QTest::addRow("text") << QByteArray("\"3\"") << false;
    }
    void shiftAmountsMustBeSmallPositiveWholeNumbers()
    {
        QFETCH(QByteArray, value);
        QFETCH(bool, accepted);
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The value is put into the JSON as it stands, so the row with inner quotes arrives as a
        // string and 2.5 as a number.
        f.write("{\"shiftEven\":" + value + ",\"shiftOdd\":" + value + "}");
        f.close();
        QString errors;
        QCOMPARE(AppSettings::loadSettingsFile(path, &errors), accepted);
        // A rejected value leaves the defaults, 3 for even and 5 for odd.
        QCOMPARE(AppSettings::SHIFT_EVEN(), accepted ? value.toInt() : 3);
        QCOMPARE(AppSettings::SHIFT_ODD(), accepted ? value.toInt() : 5);
        if (!accepted)
            QVERIFY(errors.contains("shiftEven") && errors.contains("shiftOdd"));
        AppSettings::resetSettings();
    }

    void settingsFileNeverEchoesTheKey()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("settings.json");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // A number where the load does not accept one, which makes it fail; the error text must
        // not repeat the digits.
        f.write("{\"cipherKey\":12345678}");
        f.close();
        QString errors;
        QVERIFY(!AppSettings::loadSettingsFile(path, &errors));
        QVERIFY(!errors.contains("12345678"));
        // A file that does not exist is a failed load as well.
        QVERIFY(!AppSettings::loadSettingsFile(dir.filePath("missing.json"), &errors));
        AppSettings::resetSettings();
    }
};

QTEST_GUILESS_MAIN(TestAppSettings)
#include "tst_appsettings.moc"
