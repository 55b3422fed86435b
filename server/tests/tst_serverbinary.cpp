/*
 * Runs the built server as a child process and judges it from outside, by its exit status, its
 * output and its answers. Runs that must end by themselves, such as refusals, go through
 * runToEnd(); servers that take requests go through startServer() and stop(). initTestCase() has
 * to come first, because the tests name the certificate, key and configuration files it writes
 * into one temporary folder. The tests expect exit status 2 for a refused option or setting, 1 for
 * a certificate, key or port that fails at the start, and 3 for a --check that does not succeed.
 */
#include "ContentFixture.h"
#include "HttpProbe.h"
#include "RawClient.h"
#include "base/UrlCodec.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>

// The real binary as a subprocess: its command line, its errors, HTTPS.
class ServerBinaryTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir _dir;
    ContentFixture _tree;
    // Paths inside _dir, empty until initTestCase() sets them. The rows of the _data functions
    // copy them, which works because those functions run after it.
    QString _cert;
    QString _key;
    QString _secrets;
    // Settings HTTPS accepts: a key other than the development one, a long secret.
    const QByteArray PROD_KEY = "Pq7Rz2Wm";
    // 36 characters with a comma inside, written to the file without quotes. A reader that split
    // values at commas would be left with a-secret, 8 characters, and the HTTPS tests could not
    // start their servers.
    const QByteArray PROD_SECRET = "a-secret,with-comma-0123456789abcdef";

    // The outcome of a run that ended. The defaults stand for one that did not end in time: no
    // test expects -1, so a hang shows up as a wrong exit status.
    struct Run
    {
        int exitCode = -1;
        QString output;
    };

    Run runToEnd(const QStringList &args, const QStringList &env = {})
    {
        QProcess p;
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        // Values set in the shell that runs the tests would hide the missing key and secret that
        // some rows are about, so each run starts without them and gets just what its row lists.
        e.remove(u"VEMBRIK_CIPHER_KEY"_qs);
        e.remove(u"VEMBRIK_LINK_SECRET"_qs);
        // The name is what stands before the first equals sign and the value is all the rest, so
        // A=b=c sets A to b=c.
        for (const QString &kv : env)
            e.insert(kv.section(u'=', 0, 0), kv.section(u'=', 1));
        p.setProcessEnvironment(e);
        p.start(QStringLiteral(VEMBRIK_SERVER_BIN), args);
        // Five seconds is for runs that refuse or check and then exit. A server that wrongly
        // accepts its settings would keep running, and is killed here.
        if (!p.waitForFinished(5000)) {
            p.kill();
            p.waitForFinished();
            return {};
        }
        // Standard output comes first and standard error after it, whatever order they were
        // written in, so tests can look for a text in the output but not for the order of lines.
        return {p.exitCode(),
                QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError())};
    }

    // Starts the server and returns the port it reports for the given scheme
    // (and, if asked, what it logged until then).
    quint16 startServer(QProcess *p, const QStringList &args, const char *scheme,
                        QString *startLog = nullptr)
    {
        // With the channels merged, one readAll() sees the log whichever channel it is written to.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QStringLiteral(VEMBRIK_SERVER_BIN), args);
        const QRegularExpression re(QStringLiteral("listening for %1 on 127\\.0\\.0\\.1:(\\d+)")
                                        .arg(QLatin1String(scheme)));
        QString log;
        quint16 port = 0;
        (void)QTest::qWaitFor(
            [&]() {
                // readAll() takes the text out of the process object. What a test reads from p
                // later therefore begins after the start-up lines, and a test that wants those has
                // to pass startLog.
                log += QString::fromUtf8(p->readAll());
                const auto m = re.match(log);
                if (m.hasMatch())
                    port = quint16(m.captured(1).toUInt());
                // The wait ends early when the process does. The caller then gets 0, which no
                // listening server reports, and has to check for it before sending requests.
                return port != 0 || p->state() == QProcess::NotRunning;
            },
            5000);
        if (!port)
            qWarning().noquote() << "server did not start:" << log;
        if (startLog)
            *startLog = log;
        return port;
    }

    static void stop(QProcess *p)
    {
        // Asks the process to end and forces it only after three seconds. Waiting also collects
        // its last output, so the tests read the log from p after this call and find the lines of
        // their requests in it.
        p->terminate();
        if (!p->waitForFinished(3000))
            p->kill();
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QVERIFY(_tree.make(_dir.path()));
        _cert = _dir.filePath(u"cert.pem"_qs);
        _key = _dir.filePath(u"key.pem"_qs);
        QProcess openssl;
        openssl.start(u"openssl"_qs,
                      {u"req"_qs, u"-x509"_qs, u"-newkey"_qs, u"rsa:2048"_qs, u"-nodes"_qs,
                       u"-keyout"_qs, _key, u"-out"_qs, _cert, u"-days"_qs, u"2"_qs, u"-subj"_qs,
                       u"/CN=127.0.0.1"_qs, u"-addext"_qs, u"subjectAltName=IP:127.0.0.1"_qs});
        // Making an RSA key takes a varying time, hence the long limit.
        QVERIFY(openssl.waitForFinished(20000));
        QCOMPARE(openssl.exitCode(), 0);
        _secrets = _dir.filePath(u"secrets.ini"_qs);
        QFile f(_secrets);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("cipherKey = " + PROD_KEY + "\nlinkSecret = " + PROD_SECRET + "\n");
        // Closed so that the text is on disk before a child process reads it. The files of the
        // lambda below close when g goes out of scope.
        f.close();
        const auto ini = [this](const char *name, const QByteArray &text) {
            QFile g(_dir.filePath(QLatin1String(name)));
            return g.open(QIODevice::WriteOnly) && g.write(text) == text.size();
        };
        QVERIFY(
            ini("stale.ini", "cipherKey = Vb1kD3v8\nlinkSecret = s3cret\nlinkFormat = nginx\n"));
        // The space and the dollar sign are what the rows are about. Both secrets are also under
        // 32 characters, yet the message the test wants is the one about what a secret may not
        // hold.
        QVERIFY(ini("spaced.ini", "cipherKey = Vb1kD3v8\nlinkSecret = \"two words\"\n"));
        QVERIFY(ini("dollar.ini", "cipherKey = Vb1kD3v8\nlinkSecret = pay$day\n"));
        // From here on each file has one thing wrong and the rest as in the good one, so a refusal
        // points at that one thing.
        QVERIFY(ini("dev-secret.ini", "cipherKey = " + PROD_KEY + "\nlinkSecret = " +
                                          QByteArray("vembrik-dev-link-secret") + "\n"));
        // This placeholder has 31 characters and the development secret 23, both under the limit
        // of 32. The rows still want them named as the example and the development one, so being
        // short must not be the only thing reported.
        QVERIFY(ini("placeholder.ini", "cipherKey = " + PROD_KEY +
                                           "\nlinkSecret = CHANGE-ME-TO-A-LONG-RANDOM-TEXT\n"));
        QVERIFY(ini("dev-key.ini", "cipherKey = Vb1kD3v8\nlinkSecret = " + PROD_SECRET + "\n"));
        QVERIFY(ini("secret-only.ini", "linkSecret = " + PROD_SECRET + "\n"));
        QVERIFY(ini("short.ini", "cipherKey = " + PROD_KEY + "\nlinkSecret = abc\n"));
        // The setting is linkTtl. With the other case it has to be refused with a hint, since a
        // setting passed over in silence would leave the default in force.
        QVERIFY(ini("typo.ini", "cipherKey = " + PROD_KEY + "\nlinkSecret = " + PROD_SECRET +
                                    "\nlinkTTL = 60\n"));
        QVERIFY(ini("stranger.ini", "cipherKey = " + PROD_KEY + "\nlinkSecret = " + PROD_SECRET +
                                        "\nlogLevel = 2\n"));
        // A key below a section header is read as section and key together, here server/root, and
        // so is not the root setting.
        QVERIFY(ini("section.ini", "cipherKey = " + PROD_KEY + "\nlinkSecret = " + PROD_SECRET +
                                       "\n[server]\nroot = /srv\n"));
        QVERIFY(ini("maybe.ini", "cipherKey = " + PROD_KEY + "\nlinkSecret = " + PROD_SECRET +
                                     "\nsignOnly = maybe\n"));
        // Roots that are not the course: empty, a level too high, short of a folder.
        QVERIFY(QDir(_dir.path()).mkpath(u"empty"_qs));
        // This root has the settings file, word/ and sen/, and lacks just nag/, so the refusal can
        // be held to naming that folder alone.
        QVERIFY(QDir(_dir.path()).mkpath(u"partial/settings"_qs));
        QVERIFY(QDir(_dir.path()).mkpath(u"partial/word"_qs));
        QVERIFY(QDir(_dir.path()).mkpath(u"partial/sen"_qs));
        QFile settings(_dir.filePath(u"partial/settings/settings.json"_qs));
        QVERIFY(settings.open(QIODevice::WriteOnly));
        settings.write("{}");
    }

    void help()
    {
        const Run r = runToEnd({u"--help"_qs});
        QCOMPARE(r.exitCode, 0);
        // Looks for the option names and not for the wording, so the help text can be rewritten
        // freely as long as these stay in it.
        for (const char *option :
             {"--root", "--listen", "--https-listen", "--cert", "--key", "--public-base",
              "--sign-only", "--link-ttl", "--dev", "--idle-timeout", "--send-timeout"})
            QVERIFY2(r.output.contains(QLatin1String(option)), option);
    }

    void startErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("message");
        const QString root = _tree.root;
        // With --dev the key and secret are provided, so in these rows the missing or wrong root
        // is the only fault.
        QTest::addRow("no root") << QStringList{u"--dev"_qs} << 2 << u"no content root"_qs;
        QTest::addRow("missing root")
            << QStringList{u"--dev"_qs, u"--root"_qs, _dir.filePath(u"nope"_qs)} << 2
            << u"is not a readable folder"_qs;
        QTest::addRow("unknown option") << QStringList{u"--frobnicate"_qs} << 2 << u"frobnicate"_qs;
        // Neither --dev nor --config is given and runToEnd() clears the environment, so there is
        // nowhere for a key to come from.
        QTest::addRow("no secrets") << QStringList{u"--root"_qs, root} << 2 << u"no cipher key"_qs;
        QTest::addRow("plain HTTP off loopback")
            << QStringList{u"--dev"_qs, u"--root"_qs, root, u"--listen"_qs, u"0.0.0.0:0"_qs} << 2
            << u"loopback only"_qs;
        // --dev brings its own secret, good enough on loopback but not for HTTPS, even though the
        // address here is a loopback one too.
        QTest::addRow("HTTPS with the development secret")
            << QStringList{u"--dev"_qs,
                           u"--root"_qs,
                           root,
                           u"--https-listen"_qs,
                           u"127.0.0.1:0"_qs,
                           u"--cert"_qs,
                           _cert,
                           u"--key"_qs,
                           _key}
            << 2 << u"HTTPS needs a link secret of its own"_qs;
        QTest::addRow("HTTPS without a key")
            << QStringList{u"--config"_qs,       _secrets,          u"--root"_qs, root,
                           u"--https-listen"_qs, u"127.0.0.1:0"_qs, u"--cert"_qs, _cert}
            << 2 << u"needs both --cert and --key"_qs;
        // Status 1 from here: the command line is in order and it is the file that fails. --listen
        // off leaves HTTPS as the only listener.
        QTest::addRow("unreadable certificate")
            << QStringList{u"--config"_qs,       _secrets,
                           u"--root"_qs,         root,
                           u"--listen"_qs,       u"off"_qs,
                           u"--https-listen"_qs, u"127.0.0.1:0"_qs,
                           u"--cert"_qs,         _dir.filePath(u"missing.pem"_qs),
                           u"--key"_qs,          _key}
            << 1 << u"cannot read certificate"_qs;
        // The certificate is given in place of the key: the file can be read and is PEM, but holds
        // no key.
        QTest::addRow("key is not a key")
            << QStringList{u"--config"_qs, _secrets,  u"--root"_qs,         root,
                           u"--listen"_qs, u"off"_qs, u"--https-listen"_qs, u"127.0.0.1:0"_qs,
                           u"--cert"_qs,   _cert,     u"--key"_qs,          _cert}
            << 1 << u"not an unencrypted PEM key"_qs;
        QTest::addRow("bad public base") << QStringList{u"--dev"_qs, u"--root"_qs, root,
                                                        u"--public-base"_qs, u"ftp://x/content"_qs}
                                         << 2 << u"bad --public-base"_qs;
        QTest::addRow("link format of old")
            << QStringList{u"--config"_qs, _dir.filePath(u"stale.ini"_qs), u"--root"_qs, root} << 2
            << u"linkFormat is no longer a setting"_qs;
        for (const char *name : {"spaced.ini", "dollar.ini"})
            QTest::addRow("secret nginx cannot quote: %s", name)
                << QStringList{u"--config"_qs, _dir.filePath(QLatin1String(name)), u"--root"_qs,
                               root}
                << 2 << u"the link secret may not hold"_qs;
    }
    void startErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(int, exitCode);
        QFETCH(QString, message);
        const Run r = runToEnd(args);
        QCOMPARE(r.exitCode, exitCode);
        QVERIFY2(r.output.contains(message), qPrintable(r.output));
    }

    // HTTPS faces the internet: no secret or key that anyone can read here.
    void httpsRefusesWeakSecrets_data()
    {
        QTest::addColumn<QString>("config");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QString>("message");
        const QString secret = u"HTTPS needs a link secret of its own"_qs;
        const QString key = u"HTTPS needs a cipher key of its own"_qs;
        // A good key goes with each bad secret, so that the refusal is about the secret. The last
        // three rows turn this round: good secret, development key.
        const QString prodKey = QString::fromLatin1("VEMBRIK_CIPHER_KEY=" + PROD_KEY);
        QTest::addRow("development secret in the environment")
            << QString() << QStringList{prodKey, u"VEMBRIK_LINK_SECRET=vembrik-dev-link-secret"_qs}
            << secret;
        QTest::addRow("development secret in the config file")
            << u"dev-secret.ini"_qs << QStringList() << secret;
        QTest::addRow("the example file's placeholder")
            << u"placeholder.ini"_qs << QStringList() << secret;
        // One character below the limit, which would catch a comparison that is off by one.
        QTest::addRow("31 characters")
            << QString()
            << QStringList{prodKey, u"VEMBRIK_LINK_SECRET=0123456789012345678901234567890"_qs}
            << secret;
        QTest::addRow("development key in the config file")
            << u"dev-key.ini"_qs << QStringList() << key;
        QTest::addRow("development key in the environment")
            << u"secret-only.ini"_qs << QStringList{u"VEMBRIK_CIPHER_KEY=Vb1kD3v8"_qs} << key;
        // The --dev in this list is no variable but a mark for the test function, which turns it
        // into an argument. The file brings a good secret and no key, so --dev has to supply the
        // development one.
        QTest::addRow("development key from --dev")
            << u"secret-only.ini"_qs << QStringList{u"--dev"_qs} << key;
    }
    void httpsRefusesWeakSecrets()
    {
        QFETCH(QString, config);
        QFETCH(QStringList, env);
        QFETCH(QString, message);
        QStringList args{
            u"--root"_qs,      _tree.root,   u"--listen"_qs, u"off"_qs,   u"--https-listen"_qs,
            u"127.0.0.1:0"_qs, u"--cert"_qs, _cert,          u"--key"_qs, _key};
        // An empty name means a row without a file, where the key and secret come from the
        // environment.
        if (!config.isEmpty())
            args << u"--config"_qs << _dir.filePath(config);
        // removeAll() returns how many it took out, so this both tests for the mark and clears it.
        // Left in the list, it would reach runToEnd() and be set as a variable called --dev with
        // an empty value.
        if (env.removeAll(u"--dev"_qs))
            args << u"--dev"_qs;
        const Run r = runToEnd(args, env);
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.output.contains(message), qPrintable(r.output));
        // The command that makes a new secret is wanted only when the secret was refused; for a
        // refused key the second half is true and the output is not held to it.
        QVERIFY2(r.output.contains(u"openssl rand -base64 32"_qs) ||
                     !message.contains(u"link secret"_qs),
                 qPrintable(r.output));
    }

    // Without --dev no mode starts with a secret anyone could know or
    // guess, nor with a setting it does not know or a root that is not the
    // course; each refusal names what is wrong and what to do.
    void refusedConfigs_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("env");
        QTest::addColumn<QStringList>("message"); // all of these
        // The third mode needs its certificate and key in place, or it would be refused for those
        // before the setting in question.
        const QStringList https{u"--listen"_qs, u"off"_qs, u"--https-listen"_qs, u"127.0.0.1:0"_qs,
                                u"--cert"_qs,   _cert,     u"--key"_qs,          _key};
        const QStringList prodKey{QString::fromLatin1("VEMBRIK_CIPHER_KEY=" + PROD_KEY)};
        const QString make = u"openssl rand -base64 32"_qs;
        const struct
        {
            const char *name;
            QStringList args;
        } modes[] = {{"serving", {}}, {"signing only", {u"--sign-only"_qs}}, {"HTTPS", https}};
        // Each mode gets the same twelve rows, 36 in all, because the checks must not depend on
        // how the server is run. The mode leads the row's name, as in HTTPS, 3 characters, which
        // keeps the names apart.
        for (const auto &mode : modes) {
            const auto row = [&](const char *what, const QString &config, const QStringList &env,
                                 const QString &root, const QStringList &message) {
                // Copied, since the mode's own list is used again for its next row.
                QStringList args = mode.args;
                args << u"--root"_qs << root;
                if (!config.isEmpty())
                    args << u"--config"_qs << _dir.filePath(config);
                QTest::addRow("%s, %s", mode.name, what) << args << env << message;
            };
            const QString root = _tree.root;
            // The messages say where the bad value came from: the variable's name here, the file's
            // name in the next row. Someone with both set can then tell which to change.
            row("development secret in the environment", {},
                prodKey + QStringList{u"VEMBRIK_LINK_SECRET=vembrik-dev-link-secret"_qs}, root,
                {u"VEMBRIK_LINK_SECRET is the development one"_qs, make});
            row("development secret in the config file", u"dev-secret.ini"_qs, {}, root,
                {u"dev-secret.ini is the development one"_qs, make});
            row("the example file's placeholder", u"placeholder.ini"_qs, {}, root,
                {u"linkSecret in "_qs, u"is the example one"_qs, make});
            // The length in the message is that of the value found, 3 for abc, beside the limit of
            // 32.
            row("3 characters", u"short.ini"_qs, {}, root,
                {u"short.ini is 3 characters long, under 32"_qs, make});
            row("31 characters", {},
                prodKey + QStringList{u"VEMBRIK_LINK_SECRET=0123456789012345678901234567890"_qs},
                root, {u"VEMBRIK_LINK_SECRET is 31 characters long"_qs, make});
            row("a key in another case", u"typo.ini"_qs, {}, root,
                {u"unknown setting linkTTL"_qs, u"did you mean linkTtl?"_qs});
            row("a key it does not know", u"stranger.ini"_qs, {}, root,
                {u"unknown setting logLevel in config file"_qs});
            row("a key in a section", u"section.ini"_qs, {}, root,
                {u"unknown setting server/root"_qs, u"before any [section]"_qs});
            row("a switch neither on nor off", u"maybe.ini"_qs, {}, root,
                {u"bad signOnly = maybe"_qs, u"want true or false"_qs});
            // From here the secrets file is the good one and the root is at fault.
            row("an empty root", u"secrets.ini"_qs, {}, _dir.filePath(u"empty"_qs),
                {u"does not hold the course"_qs, u"settings/settings.json"_qs, u"nag/"_qs});
            // The course lies in a folder below this one. The refusal is expected to have looked
            // there and to give the path that would have worked.
            row("the root a level too high", u"secrets.ini"_qs, {}, _dir.path(),
                {u"does not hold the course"_qs, QStringLiteral("%1 holds it").arg(root)});
            row("a root without nag/", u"secrets.ini"_qs, {}, _dir.filePath(u"partial"_qs),
                {u"does not hold the course: no nag/"_qs});
        }
    }
    void refusedConfigs()
    {
        QFETCH(QStringList, args);
        QFETCH(QStringList, env);
        QFETCH(QStringList, message);
        const Run r = runToEnd(args, env);
        QCOMPARE(r.exitCode, 2);
        // Every part has to be there, in any order, so one row can ask for the cause and the
        // advice together.
        for (const QString &m : std::as_const(message))
            QVERIFY2(r.output.contains(m), qPrintable(r.output));
        // Named, never shown.
        QVERIFY(!r.output.contains(QString::fromLatin1(PROD_SECRET)));
        // The same for the development value: the message may call it the development one but not
        // print it.
        QVERIFY(!r.output.contains(u"vembrik-dev-link-secret"_qs));
    }

    // --dev takes what a development tree has, and says in its log that it
    // is not for a server others reach.
    void devTakesWeakSettings()
    {
        QProcess p;
        QString log;
        // Three faults that are refused without --dev or are risky with it: a secret of 3
        // characters and a root without nag/, here with signing only. The server has to start all
        // the same.
        const quint16 port = startServer(
            &p,
            {u"--dev"_qs, u"--sign-only"_qs, u"--config"_qs, _dir.filePath(u"short.ini"_qs),
             u"--root"_qs, _dir.filePath(u"partial"_qs), u"--listen"_qs, u"127.0.0.1:0"_qs},
            "HTTP", &log);
        QVERIFY(port);
        stop(&p);
        // log ends with the read that brought the port, so these warnings have to be written
        // before or together with the listening line.
        QVERIFY2(log.contains(u"warning content root "_qs) && log.contains(u"no nag/"_qs),
                 qPrintable(log));
        QVERIFY2(log.contains(u"warning development mode (--dev), never for a server others "
                              "reach"_qs),
                 qPrintable(log));

        QProcess q;
        QString devLog;
        // Without a file --dev falls back on its own key and secret. The log has to say that they
        // are in use, without giving either value.
        QVERIFY(startServer(
            &q, {u"--dev"_qs, u"--root"_qs, _tree.root, u"--listen"_qs, u"127.0.0.1:0"_qs}, "HTTP",
            &devLog));
        stop(&q);
        QVERIFY2(devLog.contains(u"the development cipher key and the development link secret in "
                                 "use"_qs),
                 qPrintable(devLog));
        QVERIFY(!devLog.contains(u"vembrik-dev-link-secret"_qs));
        QVERIFY(!devLog.contains(u"Vb1kD3v8"_qs));
    }

    void portInUse()
    {
        QTcpServer holder;
        // The holder stays listening until the function returns, so the port is taken for the
        // whole run of the server.
        QVERIFY(holder.listen(QHostAddress::LocalHost, 0));
        const Run r = runToEnd({u"--dev"_qs, u"--root"_qs, _tree.root, u"--listen"_qs,
                                QStringLiteral("127.0.0.1:%1").arg(holder.serverPort())});
        // Status 1 and not 2: the option is well formed, the system turned it down.
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.output.contains(u"the port is in use"_qs), qPrintable(r.output));
    }

    // --access-log: every request, only the refused ones, or none.
    void accessLog_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<bool>("answered"); // the 200 has a line
        QTest::addColumn<bool>("refused");  // the 404 has a line
        QTest::addRow("all") << u"all"_qs << true << true;
        QTest::addRow("errors") << u"errors"_qs << false << true;
        QTest::addRow("off") << u"off"_qs << false << false;
    }
    void accessLog()
    {
        // One request that succeeds and one that does not are enough to tell the three modes
        // apart: errors logs only the second, off neither.
        QFETCH(QString, mode);
        QFETCH(bool, answered);
        QFETCH(bool, refused);
        QProcess p;
        HttpProbe http;
        http.port = startServer(&p,
                                {u"--dev"_qs, u"--root"_qs, _tree.root, u"--listen"_qs,
                                 u"127.0.0.1:0"_qs, u"--access-log"_qs, mode},
                                "HTTP");
        // The probe sends to whatever port it holds, so a failed start has to stop the test here.
        QVERIFY(http.port);
        QCOMPARE(http.get("/content/txt/nags_001/nag_00027.txt").status, 200);
        QCOMPARE(http.get("/content/txt/none.txt").status, 404);
        stop(&p);
        const QString log = QString::fromUtf8(p.readAll());
        // Both directions are compared: a line that should be missing fails the test just as a
        // missing one does.
        QCOMPARE(log.contains(u"GET /content/txt/nags_001/nag_00027.txt 200 "_qs), answered);
        QCOMPARE(log.contains(u"GET /content/txt/none.txt 404 "_qs), refused);
    }

    // --check tries the exchange and the signed link as the app would, and
    // says so in its exit status.
    void check()
    {
        QProcess plain;
        // The port is chosen beforehand because --public-base has to name it. --check follows the
        // signed link, and with port 0 the link could not point back at this server.
        const quint16 port = freeLoopbackPort();
        QVERIFY(startServer(&plain,
                            {u"--dev"_qs, u"--root"_qs, _tree.root, u"--listen"_qs,
                             QStringLiteral("127.0.0.1:%1").arg(port), u"--public-base"_qs,
                             QStringLiteral("http://127.0.0.1:%1/content/").arg(port)},
                            "HTTP"));
        Run r = runToEnd({u"--dev"_qs, u"--root"_qs, _tree.root, u"--check"_qs,
                          QStringLiteral("http://127.0.0.1:%1/10").arg(port)});
        QCOMPARE(r.exitCode, 0);
        QVERIFY2(r.output.contains(u"works: word/word_00027.mp3 signed and fetched from "_qs),
                 qPrintable(r.output));
        // The signature in the link gives access to the sound, so the report may name the sound
        // and the server but not the whole link.
        QVERIFY2(!r.output.contains(u"md5="_qs), qPrintable(r.output));
        stop(&plain);

        // A certificate the checking side does not trust.
        QProcess tls;
        const quint16 httpsPort = startServer(
            &tls,
            {u"--config"_qs, _secrets, u"--root"_qs, _tree.root, u"--listen"_qs, u"off"_qs,
             u"--https-listen"_qs, u"127.0.0.1:0"_qs, u"--cert"_qs, _cert, u"--key"_qs, _key},
            "HTTPS");
        QVERIFY(httpsPort);
        // The checking run gets the same secrets file, so key and secret agree and the certificate
        // is the only thing that can fail.
        r = runToEnd({u"--config"_qs, _secrets, u"--root"_qs, _tree.root, u"--check"_qs,
                      QStringLiteral("https://127.0.0.1:%1/10").arg(httpsPort)});
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.output.contains(u"TLS refused https://127.0.0.1:"_qs) &&
                     r.output.contains(u"self-signed"_qs, Qt::CaseInsensitive),
                 qPrintable(r.output));
        QVERIFY(!r.output.contains(QString::fromLatin1(PROD_SECRET)));
        stop(&tls);

        // The server on this port was stopped above, so the connection is refused. That is status
        // 3 as well: the message tells the causes apart, the status only says that the check
        // failed.
        r = runToEnd({u"--dev"_qs, u"--root"_qs, _tree.root, u"--check"_qs,
                      QStringLiteral("http://127.0.0.1:%1/10").arg(port)});
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.output.contains(u"cannot reach http://127.0.0.1:"_qs), qPrintable(r.output));
    }

    void servesPlainHttp()
    {
        QProcess p;
        HttpProbe http;
        http.port = startServer(
            &p, {u"--dev"_qs, u"--root"_qs, _tree.root, u"--listen"_qs, u"127.0.0.1:0"_qs}, "HTTP");
        QVERIFY(http.port);
        const HttpAnswer a = http.get("/content/txt/nags_001/nag_00027.txt");
        QCOMPARE(a.status, 200);
        QCOMPARE(a.body, _tree.nagText);
        stop(&p);
        // No --access-log is given here, so this also holds the default to writing a line for a
        // request that succeeded.
        const QString log = QString::fromUtf8(p.readAll());
        QVERIFY2(log.contains(u"GET /content/txt/nags_001/nag_00027.txt 200 "_qs), qPrintable(log));
    }

    void signOnly()
    {
        QProcess p;
        HttpProbe http;
        http.port = startServer(&p,
                                {u"--dev"_qs, u"--sign-only"_qs, u"--root"_qs, _tree.root,
                                 u"--listen"_qs, u"127.0.0.1:0"_qs},
                                "HTTP");
        QVERIFY(http.port);
        // The request the app would make: scrambled with 3 and 5, then encrypted with the
        // development key that --dev puts in use. The answer is undone in the opposite order, with
        // the same numbers and key.
        const QByteArray value =
            UrlCodec::encrypt(UrlCodec::scramble(u"word/word_00027.mp3"_qs, 3, 5), u"Vb1kD3v8"_qs);
        const HttpAnswer answer = http.postForm("/10", "data", value);
        QCOMPARE(answer.status, 200);
        const QString url =
            UrlCodec::unscramble(*UrlCodec::decrypt(answer.body, u"Vb1kD3v8"_qs), 3, 5);
        // Without --public-base the link carries the default one, on port 8470, whatever port the
        // server listens on.
        QVERIFY2(url.startsWith(u"http://127.0.0.1:8470/content/word/word_00027.mp3?md5="_qs),
                 qPrintable(url));
        // The files are nginx's to serve.
        const QByteArray target = QUrl(url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        // The link is properly signed and the text exists in the fixture, yet both give 404: in
        // this mode the server hands out no files at all.
        QCOMPARE(http.get(target).status, 404);
        QCOMPARE(http.get("/content/txt/nags_001/nag_00027.txt").status, 404);
        stop(&p);
    }

    void servesHttps()
    {
        QProcess p;
        HttpProbe https;
        https.tls = true;
        // The certificate signed itself, so it also serves as the authority the probe has to
        // trust.
        https.caCertificates = QSslCertificate::fromPath(_cert);
        https.port =
            startServer(&p,
                        {u"--config"_qs, _secrets, u"--root"_qs, _tree.root, u"--listen"_qs,
                         u"off"_qs, u"--https-listen"_qs, u"127.0.0.1:0"_qs, u"--cert"_qs, _cert,
                         u"--key"_qs, _key, u"--public-base"_qs, u"https://127.0.0.1/content/"_qs},
                        "HTTPS");
        QVERIFY(https.port);
        const HttpAnswer text = https.get("/content/txt/nags_001/nag_00027.txt");
        QCOMPARE(text.status, 200);
        QCOMPARE(text.body, _tree.nagText);

        // The exchange over HTTPS, then the signed sound, a range of it.
        const QByteArray value = UrlCodec::encrypt(
            UrlCodec::scramble(u"sen/sen_00027.mp3"_qs, 3, 5), QString::fromLatin1(PROD_KEY));
        const HttpAnswer answer = https.postForm("/10", "data", value);
        QCOMPARE(answer.status, 200);
        const QString url = UrlCodec::unscramble(
            *UrlCodec::decrypt(answer.body, QString::fromLatin1(PROD_KEY)), 3, 5);
        QVERIFY2(url.startsWith(u"https://127.0.0.1/content/sen/sen_00027.mp3?md5="_qs),
                 qPrintable(url));
        // The public base names no port, while the server listens on one the system picked. Only
        // path and query are kept, and the probe sends them to the real port.
        const QByteArray target = QUrl(url).toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority);
        const HttpAnswer sound = https.get(target, {{"Range", "bytes=10-19"}});
        QCOMPARE(sound.status, 206);
        // Both ends of a Range count, so 10-19 is ten bytes: mid(10, 10).
        QCOMPARE(sound.body, _tree.sound.mid(10, 10));
        // The same sound without its signature is refused with 403, while the text above needed
        // none.
        QCOMPARE(https.get("/content/sen/sen_00027.mp3").status, 403);

        // An untrusting client gets no answer at all.
        HttpProbe stranger = https;
        // The copy keeps the port and TLS and loses only the trusted certificate, so nothing else
        // can explain the missing answer.
        stranger.caCertificates.clear();
        QCOMPARE(stranger.get("/content/txt/nags_001/nag_00027.txt").status, 0);
        stop(&p);
        const QString log = QString::fromUtf8(p.readAll());
        // Only the part before the comma is looked for, which also finds a secret that was cut
        // there before it was logged.
        QVERIFY(!log.contains(u"a-secret"_qs));
        QVERIFY(!log.contains(QString::fromLatin1(PROD_KEY)));
    }

    // A client that never finishes its TLS handshake, or goes quiet after it,
    // is closed at its deadline.
    void httpsDeadlines()
    {
        QProcess p;
        // All the limits are set to one second. The waits below then allow 700 to 2500 ms: less
        // would mean that the server hung up without waiting, more that the deadline did not work.
        const quint16 port =
            startServer(&p,
                        {u"--config"_qs, _secrets, u"--root"_qs, _tree.root, u"--listen"_qs,
                         u"off"_qs, u"--https-listen"_qs, u"127.0.0.1:0"_qs, u"--cert"_qs, _cert,
                         u"--key"_qs, _key, u"--handshake-timeout"_qs, u"1"_qs,
                         u"--idle-timeout"_qs, u"1"_qs, u"--header-timeout"_qs, u"1"_qs},
                        "HTTPS");
        QVERIFY(port);
        QElapsedTimer t;
        t.start();
        RawClient silent(port);
        QVERIFY(silent.isConnected());
        // Half a ClientHello: the handshake starts and never ends.
        QVERIFY(silent.send(QByteArray::fromHex("160301")));
        // Waits longer than the 2500 ms allowed, so a late close still reaches the next check,
        // which reports the time measured.
        QVERIFY(silent.waitClosed(4000));
        QVERIFY2(t.elapsed() >= 700 && t.elapsed() < 2500, QByteArray::number(t.elapsed()));

        QSslSocket quiet;
        QSslConfiguration c = quiet.sslConfiguration();
        // The handshake has to succeed this time, so the socket is told to trust the server's
        // certificate.
        c.setCaCertificates(QSslCertificate::fromPath(_cert));
        quiet.setSslConfiguration(c);
        quiet.connectToHostEncrypted(u"127.0.0.1"_qs, port);
        QVERIFY(quiet.waitForEncrypted(5000));
        // Counted afresh from the end of the handshake, so that the time it took does not use up
        // the lower bound.
        t.restart();
        // No request is sent, and the idle and header limits are equal, so the test shows that the
        // connection is closed in time but not which limit closed it.
        QTRY_VERIFY_WITH_TIMEOUT(quiet.state() == QAbstractSocket::UnconnectedState, 4000);
        QVERIFY2(t.elapsed() >= 700 && t.elapsed() < 2500, QByteArray::number(t.elapsed()));
        stop(&p);
    }
};

QTEST_GUILESS_MAIN(ServerBinaryTest)
#include "tst_serverbinary.moc"
