#include "ServerConfig.h"

#include "base/UrlCodec.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QSettings>
#include <QUrl>

namespace {

// "ADDR:PORT", "[v6]:PORT" or "PORT" (loopback).
bool parseListen(const QString &text, QHostAddress *address, quint16 *port)
{
    QString host = QStringLiteral("127.0.0.1");
    QString portText = text;
    const qsizetype colon = text.lastIndexOf(u':');
    if (colon >= 0) {
        host = text.left(colon);
        portText = text.mid(colon + 1);
        if (host.startsWith(u'[') && host.endsWith(u']'))
            host = host.mid(1, host.size() - 2);
    }
    bool ok = false;
    const uint p = portText.toUInt(&ok);
    if (!ok || p > 65535)
        return false;
    QHostAddress a;
    if (host == QLatin1String("localhost"))
        a = QHostAddress::LocalHost;
    else if (!a.setAddress(host))
        return false;
    *address = a;
    *port = quint16(p);
    return true;
}

bool parseInt(const QString &text, int min, int max, int *out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

// QSettings reads an INI value with commas as a list; a setting is one text.
QString iniText(const QSettings *file, const QString &key)
{
    if (!file)
        return QString();
    const QVariant v = file->value(key);
    return v.userType() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
}

} // namespace

std::optional<ServerConfig> ServerConfig::fromArguments(const QStringList &arguments,
                                                        QString *error, QString *helpText)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Serves the course's content tree and signs sound URLs.\n\n"
        "Secrets are read from the config file (keys cipherKey, linkSecret) or the\n"
        "environment (VEMBRIK_CIPHER_KEY, VEMBRIK_LINK_SECRET), never from the command line.\n"
        "The cipher key and shift amounts must equal the app's.\n\n"
        "Sound links use nginx's secure_link form, <url>?md5=<base64url MD5 of\n"
        "expires, URI, space, secret>&expires=<unix s>, checked here and by nginx alike.\n"
        "The link secret may not hold quotes, spaces, \"\\\" or \"$\"."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption config(QStringLiteral("config"),
                                    QStringLiteral("INI settings file; command-line options win."),
                                    QStringLiteral("file"));
    const QCommandLineOption root(
        QStringLiteral("root"), QStringLiteral("Content root (required)."), QStringLiteral("dir"));
    const QCommandLineOption listen(
        QStringLiteral("listen"),
        QStringLiteral("Plain HTTP address, loopback only (default 127.0.0.1:8470), or \"off\"."),
        QStringLiteral("addr:port"));
    const QCommandLineOption httpsListen(QStringLiteral("https-listen"),
                                         QStringLiteral("HTTPS address (needs --cert and --key)."),
                                         QStringLiteral("addr:port"));
    const QCommandLineOption cert(QStringLiteral("cert"),
                                  QStringLiteral("PEM certificate (chain) for HTTPS."),
                                  QStringLiteral("file"));
    const QCommandLineOption key(QStringLiteral("key"),
                                 QStringLiteral("PEM private key for HTTPS (not encrypted)."),
                                 QStringLiteral("file"));
    const QCommandLineOption publicBase(
        QStringLiteral("public-base"),
        QStringLiteral("Base of signed links (default http://127.0.0.1:8470/content/)."),
        QStringLiteral("url"));
    const QCommandLineOption signOnly(
        QStringLiteral("sign-only"),
        QStringLiteral("Only the signing exchange at /10: nginx serves the files and checks "
                       "the links. Without it this server does both."));
    const QCommandLineOption linkTtl(QStringLiteral("link-ttl"),
                                     QStringLiteral("Lifetime of a signed link (default 3600)."),
                                     QStringLiteral("seconds"));
    const QCommandLineOption shiftEven(QStringLiteral("shift-even"),
                                       QStringLiteral("Scrambler shift, even positions (3)."),
                                       QStringLiteral("n"));
    const QCommandLineOption shiftOdd(QStringLiteral("shift-odd"),
                                      QStringLiteral("Scrambler shift, odd positions (5)."),
                                      QStringLiteral("n"));
    const QCommandLineOption dev(
        QStringLiteral("dev"),
        QStringLiteral(
            "Development cipher key and link secret where none is set (not for HTTPS)."));
    const QCommandLineOption maxConnections(
        QStringLiteral("max-connections"),
        QStringLiteral("Open connections at most (default 4096, below the descriptor limit)."),
        QStringLiteral("n"));
    const QCommandLineOption headerTimeout(
        QStringLiteral("header-timeout"),
        QStringLiteral("Seconds a client has to send a request's head (default 10)."),
        QStringLiteral("s"));
    const QCommandLineOption bodyTimeout(
        QStringLiteral("body-timeout"),
        QStringLiteral("Seconds a client has to send a request's body (default 10)."),
        QStringLiteral("s"));
    const QCommandLineOption idleTimeout(
        QStringLiteral("idle-timeout"),
        QStringLiteral(
            "Seconds a kept-alive connection may idle, or an answer stall (default 15)."),
        QStringLiteral("s"));
    const QCommandLineOption handshakeTimeout(
        QStringLiteral("handshake-timeout"),
        QStringLiteral("Seconds a TLS handshake may take (default 10)."), QStringLiteral("s"));
    p.addOptions({help, config, root, listen, httpsListen, cert, key, publicBase, signOnly, linkTtl,
                  shiftEven, shiftOdd, dev, maxConnections, headerTimeout, bodyTimeout, idleTimeout,
                  handshakeTimeout});

    if (!p.parse(arguments)) {
        *error = p.errorText();
        return std::nullopt;
    }
    if (p.isSet(help)) {
        if (helpText)
            *helpText = p.helpText();
        *error = QString();
        return std::nullopt;
    }
    if (!p.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().first());
        return std::nullopt;
    }

    // Command line first, then the config file.
    QScopedPointer<QSettings> file;
    if (p.isSet(config)) {
        const QString path = p.value(config);
        if (!QFileInfo(path).isReadable()) {
            *error = QStringLiteral("cannot read config file %1").arg(path);
            return std::nullopt;
        }
        file.reset(new QSettings(path, QSettings::IniFormat));
        if (file->status() != QSettings::NoError) {
            *error = QStringLiteral("config file %1 is not a valid INI file").arg(path);
            return std::nullopt;
        }
    }
    const auto value = [&](const QCommandLineOption &o, const char *fileKey) -> QString {
        if (p.isSet(o))
            return p.value(o);
        return iniText(file.data(), QLatin1String(fileKey));
    };
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    ServerConfig c;
    c.dev = p.isSet(dev) || (file && file->value(QStringLiteral("dev")).toBool());

    c.root = value(root, "root");
    if (c.root.isEmpty()) {
        *error = QStringLiteral("no content root: give --root DIR");
        return std::nullopt;
    }
    const QFileInfo rootInfo(c.root);
    if (!rootInfo.isDir() || !rootInfo.isReadable()) {
        *error = QStringLiteral("content root %1 is not a readable folder").arg(c.root);
        return std::nullopt;
    }
    c.root = rootInfo.canonicalFilePath();

    if (const QString l = value(listen, "listen"); !l.isEmpty()) {
        if (l == QLatin1String("off")) {
            c.plainEnabled = false;
        } else if (!parseListen(l, &c.plainAddress, &c.plainPort)) {
            *error = QStringLiteral("bad --listen address %1 (want addr:port)").arg(l);
            return std::nullopt;
        }
    }
    if (c.plainEnabled && !c.plainAddress.isLoopback()) {
        *error = QStringLiteral("plain HTTP listens on loopback only; use --https-listen for %1")
                     .arg(c.plainAddress.toString());
        return std::nullopt;
    }
    if (const QString l = value(httpsListen, "httpsListen"); !l.isEmpty()) {
        if (!parseListen(l, &c.httpsAddress, &c.httpsPort)) {
            *error = QStringLiteral("bad --https-listen address %1 (want addr:port)").arg(l);
            return std::nullopt;
        }
        c.httpsEnabled = true;
        c.certFile = value(cert, "cert");
        c.keyFile = value(key, "key");
        if (c.certFile.isEmpty() || c.keyFile.isEmpty()) {
            *error = QStringLiteral("HTTPS needs both --cert and --key");
            return std::nullopt;
        }
    }
    if (!c.plainEnabled && !c.httpsEnabled) {
        *error = QStringLiteral("nothing to listen on: plain HTTP is off and no --https-listen");
        return std::nullopt;
    }

    if (const QString b = value(publicBase, "publicBase"); !b.isEmpty())
        c.publicBase = b;
    const QUrl base(c.publicBase, QUrl::StrictMode);
    if (!base.isValid() ||
        (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) ||
        base.host().isEmpty() || !c.publicBase.endsWith(u'/') || base.hasQuery()) {
        *error = QStringLiteral("bad --public-base %1 (want an http(s) URL ending in /)")
                     .arg(c.publicBase);
        return std::nullopt;
    }

    if (file && file->contains(QStringLiteral("linkFormat"))) {
        *error = QStringLiteral("linkFormat is no longer a setting: links are always nginx "
                                "secure_link links; use signOnly = true where nginx serves the "
                                "files");
        return std::nullopt;
    }
    c.signOnly = p.isSet(signOnly) || (file && file->value(QStringLiteral("signOnly")).toBool());
    if (const QString t = value(linkTtl, "linkTtl");
        !t.isEmpty() && !parseInt(t, 1, 7 * 24 * 3600, &c.linkTtlSeconds)) {
        *error = QStringLiteral("bad --link-ttl %1 (1 to 604800 seconds)").arg(t);
        return std::nullopt;
    }
    if (const QString s = value(shiftEven, "shiftEven");
        !s.isEmpty() && !parseInt(s, 0, 0xFFFF, &c.shiftEven)) {
        *error = QStringLiteral("bad --shift-even %1").arg(s);
        return std::nullopt;
    }
    if (const QString s = value(shiftOdd, "shiftOdd");
        !s.isEmpty() && !parseInt(s, 0, 0xFFFF, &c.shiftOdd)) {
        *error = QStringLiteral("bad --shift-odd %1").arg(s);
        return std::nullopt;
    }

    if (const QString m = value(maxConnections, "maxConnections");
        !m.isEmpty() && !parseInt(m, 1, 1000000, &c.maxConnections)) {
        *error = QStringLiteral("bad --max-connections %1 (1 to 1000000)").arg(m);
        return std::nullopt;
    }
    const struct
    {
        const QCommandLineOption &option;
        const char *key;
        int *ms;
    } timeouts[] = {{headerTimeout, "headerTimeout", &c.headerTimeoutMs},
                    {bodyTimeout, "bodyTimeout", &c.bodyTimeoutMs},
                    {idleTimeout, "idleTimeout", &c.idleTimeoutMs},
                    {handshakeTimeout, "handshakeTimeout", &c.handshakeTimeoutMs}};
    for (const auto &t : timeouts) {
        int seconds = 0;
        if (const QString v = value(t.option, t.key); !v.isEmpty()) {
            if (!parseInt(v, 1, 3600, &seconds)) {
                *error = QStringLiteral("bad --%1 %2 (1 to 3600 seconds)")
                             .arg(t.option.names().first(), v);
                return std::nullopt;
            }
            *t.ms = seconds * 1000;
        }
    }

    // Secrets: environment, then config file, then the development values.
    c.cipherKey = env.value(QStringLiteral("VEMBRIK_CIPHER_KEY"));
    if (c.cipherKey.isEmpty())
        c.cipherKey = iniText(file.data(), QStringLiteral("cipherKey"));
    if (c.cipherKey.isEmpty() && c.dev)
        c.cipherKey = DEV_CIPHER_KEY;
    if (c.cipherKey.isEmpty()) {
        *error = QStringLiteral("no cipher key: set cipherKey in the config file or "
                                "VEMBRIK_CIPHER_KEY (or run with --dev)");
        return std::nullopt;
    }
    if (!UrlCodec::isValidKey(c.cipherKey)) {
        *error = QStringLiteral("the cipher key must be 8 ASCII characters");
        return std::nullopt;
    }
    c.linkSecret = env.value(QStringLiteral("VEMBRIK_LINK_SECRET")).toUtf8();
    if (c.linkSecret.isEmpty())
        c.linkSecret = iniText(file.data(), QStringLiteral("linkSecret")).toUtf8();
    if (c.linkSecret.isEmpty() && c.dev) {
        c.linkSecret = DEV_LINK_SECRET;
        c.linkSecretFromDev = true;
    }
    if (c.linkSecret.isEmpty()) {
        *error = QStringLiteral("no link secret: set linkSecret in the config file or "
                                "VEMBRIK_LINK_SECRET (or run with --dev)");
        return std::nullopt;
    }
    // Facing the internet, a secret anyone can read in this source tree is no secret.
    if (c.httpsEnabled) {
        if (c.linkSecret == DEV_LINK_SECRET || c.linkSecret == PLACEHOLDER_LINK_SECRET ||
            c.linkSecret.size() < MIN_HTTPS_SECRET) {
            *error = QStringLiteral(
                         "HTTPS needs a link secret of its own, at least %1 characters and not "
                         "the development or example one (make one with: openssl rand -base64 "
                         "32)")
                         .arg(MIN_HTTPS_SECRET);
            return std::nullopt;
        }
        if (c.cipherKey == DEV_CIPHER_KEY) {
            *error = QStringLiteral("HTTPS needs a cipher key of its own, not the development "
                                    "one (it must equal the key the app is built with)");
            return std::nullopt;
        }
    }
    // nginx's secure_link_md5 takes the secret inside a quoted string.
    if (c.linkSecret.contains('"') || c.linkSecret.contains('\\') || c.linkSecret.contains(' ') ||
        c.linkSecret.contains('$')) {
        *error = QStringLiteral("the link secret may not hold quotes, backslashes, spaces or "
                                "\"$\" (nginx reads it inside a quoted string)");
        return std::nullopt;
    }
    return c;
}
