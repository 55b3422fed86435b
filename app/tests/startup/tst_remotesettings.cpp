/*
 * Table test of RemoteSettingsCheck::decide, which turns the text of a settings file, the platform
 * and the app's own version into one of three outcomes. Each row supplies the inputs and the
 * expected outcome, and a single test function runs them all. An update is forced only when the
 * platform's remote version is newer and the force flag is the text "true"; text that can't be
 * used gives LoadError.
 */
#include "manager/RemoteSettingsCheck.h"

#include <QTest>

using R = RemoteSettingsCheck;

class TestRemoteSettings : public QObject
{
    Q_OBJECT

private slots:
    void decide_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isIOS");
        QTest::addColumn<QString>("appVersion");
        // Held as int, so the enum needs no registration with Qt's meta-type system.
        QTest::addColumn<int>("outcome");
        // %3 stands without quotes so that a row can pass either the JSON text "true" or the bare
        // JSON value true.
        const QString file = "{\"version_ios\":\"%1\",\"version_and\":\"%2\",\"isForceUpdate\":%3}";
        QTest::addRow("same version")
            << file.arg("1.0.0", "1.0.0", "\"true\"") << false << "1.0.0" << int(R::Proceed);
        QTest::addRow("newer remote, forced")
            << file.arg("1.0.0", "1.2.4", "\"true\"") << false << "1.2.3" << int(R::ForceUpdate);
        QTest::addRow("newer remote, not forced")
            << file.arg("1.0.0", "1.2.4", "\"false\"") << false << "1.2.3" << int(R::Proceed);
        QTest::addRow("JSON true does not force")
            << file.arg("1.0.0", "1.2.4", "true") << false << "1.2.3" << int(R::Proceed);
        // Compared part by part: 1.2.10 is older than 1.3.0, so the update is due.
        QTest::addRow("1.2.10 against 1.3.0")
            << file.arg("1.0.0", "1.3.0", "\"true\"") << false << "1.2.10" << int(R::ForceUpdate);
        // The reverse of the row above. Reading the versions as plain digits, 1210 against 130,
        // would get both rows wrong.
        QTest::addRow("1.3.0 against 1.2.10")
            << file.arg("1.0.0", "1.2.10", "\"true\"") << false << "1.3.0" << int(R::Proceed);
        // The version lengths differ, but the first part already decides: 2 is above 1.
        QTest::addRow("iOS reads its own member")
            << file.arg("2.0", "1.0.0", "\"true\"") << true << "1.9.9" << int(R::ForceUpdate);
        QTest::addRow("Android ignores the iOS member")
            << file.arg("2.0", "1.0.0", "\"true\"") << false << "1.9.9" << int(R::Proceed);
        QTest::addRow("not JSON") << "<html>502 Bad Gateway</html>" << false << "1.0.0"
                                  << int(R::LoadError);
        QTest::addRow("JSON array") << "[1,2]" << false << "1.0.0" << int(R::LoadError);
        // The iOS version is present and equal to the app's, yet it doesn't stand in for the
        // missing Android one.
        QTest::addRow("platform member missing")
            << "{\"version_ios\":\"1.0.0\",\"isForceUpdate\":\"true\"}" << false << "1.0.0"
            << int(R::LoadError);
        QTest::addRow("version not a text") << "{\"version_and\":2,\"isForceUpdate\":\"true\"}"
                                            << false << "1.0.0" << int(R::LoadError);
        QTest::addRow("empty") << "" << false << "1.0.0" << int(R::LoadError);
    }
    void decide()
    {
        QFETCH(QString, text);
        QFETCH(bool, isIOS);
        QFETCH(QString, appVersion);
        QFETCH(int, outcome);
        QCOMPARE(int(R::decide(text, isIOS, appVersion)), outcome);
    }
};

QTEST_GUILESS_MAIN(TestRemoteSettings)
#include "tst_remotesettings.moc"
