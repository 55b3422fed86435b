/*
 * Turns the command line, an optional INI file and the environment into one checked ServerConfig,
 * or into an error text. fromArguments parses the options, vets the keys of the file, then goes
 * through switches, root, listeners, link base, limits, check URL and secrets, and stops at the
 * first thing it refuses. The order matters: dev must be known before the root is judged, and the
 * listeners before the secrets, because HTTPS asks more of them. The small parsers above it write
 * their results only on success.
 */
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
    // The last colon, because an IPv6 address has colons of its own: "[::1]:8443" splits into
    // "[::1]" and "8443", and the brackets come off since setAddress wants the bare address.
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
    // setAddress reads numeric addresses and resolves no names, so localhost is the one name
    // taken.
    if (host == QLatin1String("localhost"))
        a = QHostAddress::LocalHost;
    else if (!a.setAddress(host))
        return false;
    *address = a;
    *port = quint16(p);
    return true;
}

// Both ends of the range are allowed, and the whole text must be a number: "10s" is refused. On
// failure *out keeps its value.
bool parseInt(const QString &text, int min, int max, int *out)
{
    bool ok = false;
    const int v = text.toInt(&ok);
    if (!ok || v < min || v > max)
        return false;
    *out = v;
    return true;
}

// The keys of the config file: any other is a mistake worth naming.
const char *const KNOWN_KEYS[] = {
    "root",        "listen",           "httpsListen",   "cert",        "key",
    "publicBase",  "signOnly",         "linkTtl",       "shiftEven",   "shiftOdd",
    "dev",         "maxConnections",   "headerTimeout", "bodyTimeout", "idleTimeout",
    "sendTimeout", "handshakeTimeout", "cipherKey",     "linkSecret",  "accessLog",
};

// A key that is not one: refused with its name, and the one meant when it
// differs only in case (linkTTL for linkTtl).
QString unknownKey(const QSettings &file)
{
    // Reports the first unknown key only; an empty result means that each key of the file is
    // known.
    for (const QString &k : file.allKeys()) {
        bool known = false;
        QString meant;
        for (const char *name : KNOWN_KEYS) {
            // Only an exact match makes a key known; the comparison without case merely remembers
            // what to suggest. For linkTTL known stays false and meant becomes linkTtl.
            known = known || k == QLatin1String(name);
            if (k.compare(QLatin1String(name), Qt::CaseInsensitive) == 0)
                meant = QLatin1String(name);
        }
        if (known)
            continue;
        QString text =
            QStringLiteral("unknown setting %1 in config file %2").arg(k, file.fileName());
        // QSettings hands out a key below a section as "section/key", which is why a slash points
        // to a misplaced setting. The spelling hint goes first when there is one.
        if (!meant.isEmpty())
            text += QStringLiteral(" (did you mean %1?)").arg(meant);
        else if (k.contains(u'/'))
            text += QStringLiteral(" (settings belong before any [section])");
        return text;
    }
    return QString();
}

// On or off, spelled one of the usual ways; anything else is a mistake, not off.
std::optional<bool> parseBool(const QString &text)
{
    // Blanks and case do not matter, so " Yes" is on. Text that is neither comes back as no value,
    // which lets the caller name the mistake.
    const QString t = text.trimmed().toLower();
    for (const char *on : {"true", "yes", "on", "1"}) {
        if (t == QLatin1String(on))
            return true;
    }
    for (const char *off : {"false", "no", "off", "0"}) {
        if (t == QLatin1String(off))
            return false;
    }
    return std::nullopt;
}

// What makes a link secret unfit for links others must not forge, or nothing.
QString weakness(const QByteArray &secret)
{
    // The two known values are tested before the length, so the message names them even if they
    // are short as well. The length counts UTF-8 bytes, not letters.
    if (secret == ServerConfig::DEV_LINK_SECRET)
        return QStringLiteral("the development one, which anyone can read in the source");
    if (secret == ServerConfig::PLACEHOLDER_LINK_SECRET)
        return QStringLiteral("the example one of nginx/vembrik-server.ini");
    if (secret.size() < ServerConfig::MIN_LINK_SECRET)
        return QStringLiteral("%1 characters long, under %2")
            .arg(secret.size())
            .arg(ServerConfig::MIN_LINK_SECRET);
    return QString();
}

// QSettings reads an INI value with commas as a list; a setting is one text.
QString iniText(const QSettings *file, const QString &key)
{
    // No file means no --config was given; each setting then reads as unset.
    if (!file)
        return QString();
    const QVariant v = file->value(key);
    // A value a,b arrives as the list "a" and "b" and is joined again. A list of several parts has
    // no plain string form in QVariant, so toString would give an empty text and the setting would
    // look unset.
    return v.userType() == QMetaType::QStringList ? v.toStringList().join(u',') : v.toString();
}

} // namespace

// error must not be null, while helpText may be. Without a result, error holds one message, or is
// empty when help was asked for. On success error is left as it was, so the caller has to look at
// the result first.
std::optional<ServerConfig> ServerConfig::fromArguments(const QStringList &arguments,
                                                        QString *error, QString *helpText)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Serves the course's content tree and signs sound URLs.\n\n"
        "Secrets are read from the config file (keys cipherKey, linkSecret) or the\n"
        "environment (VEMBRIK_CIPHER_KEY, VEMBRIK_LINK_SECRET), never from the command line.\n"
        "Without --dev the link secret must have at least 32 characters (make one with:\n"
        "openssl rand -base64 32) and the root must hold the course.\n"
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
        QStringLiteral("Development only: the development cipher key and link secret where "
                       "none is set, any link secret, a partial content tree (HTTPS still "
                       "refuses weak secrets)."));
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
        QStringLiteral("Seconds a kept-alive connection may idle between requests (default 300)."),
        QStringLiteral("s"));
    const QCommandLineOption sendTimeout(
        QStringLiteral("send-timeout"),
        QStringLiteral("Seconds an answer may wait for the client to read on (default 15)."),
        QStringLiteral("s"));
    const QCommandLineOption handshakeTimeout(
        QStringLiteral("handshake-timeout"),
        QStringLiteral("Seconds a TLS handshake may take (default 10)."), QStringLiteral("s"));
    const QCommandLineOption accessLog(
        QStringLiteral("access-log"),
        QStringLiteral("Which requests are logged: all (default), errors (4xx, 5xx and answers "
                       "cut short) or off."),
        QStringLiteral("all|errors|off"));
    const QCommandLineOption check(
        QStringLiteral("check"),
        QStringLiteral("Instead of serving: sign a sound of the root at this signing URL (the "
                       "app's, ending in /10), fetch it through the link as the app would and "
                       "say what is wrong. Exit status 0: works; 3: cannot connect or TLS; 4: "
                       "403, the link secrets differ; 5: 404, the root does not hold the course; "
                       "6: any other answer."),
        QStringLiteral("url"));
    p.addOptions({help,        config,      root,        listen,           httpsListen,
                  cert,        key,         publicBase,  signOnly,         linkTtl,
                  shiftEven,   shiftOdd,    dev,         maxConnections,   headerTimeout,
                  bodyTimeout, idleTimeout, sendTimeout, handshakeTimeout, accessLog,
                  check});

    // parse, unlike process, neither prints nor exits, so errors and help go back to the caller.
    if (!p.parse(arguments)) {
        *error = p.errorText();
        return std::nullopt;
    }
    // Comes before the other checks, so help works without a root or secrets. The cleared error
    // tells it apart from a failure.
    if (p.isSet(help)) {
        if (helpText)
            *helpText = p.helpText();
        *error = QString();
        return std::nullopt;
    }
    // There are only options here, so a loose word is most likely a value whose option was left
    // out or mistyped.
    if (!p.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().first());
        return std::nullopt;
    }

    // Command line first, then the config file.
    QScopedPointer<QSettings> file;
    if (p.isSet(config)) {
        const QString path = p.value(config);
        // QSettings takes a missing file for an empty one without an error, so a wrong path would
        // otherwise go unnoticed and the defaults would apply.
        if (!QFileInfo(path).isReadable()) {
            *error = QStringLiteral("cannot read config file %1").arg(path);
            return std::nullopt;
        }
        file.reset(new QSettings(path, QSettings::IniFormat));
        if (file->status() != QSettings::NoError) {
            *error = QStringLiteral("config file %1 is not a valid INI file").arg(path);
            return std::nullopt;
        }
        // Asked before the search for unknown keys, which would refuse linkFormat too but could
        // not say what to use instead.
        if (file->contains(QStringLiteral("linkFormat"))) {
            *error = QStringLiteral("linkFormat is no longer a setting: links are always nginx "
                                    "secure_link links; use signOnly = true where nginx serves "
                                    "the files");
            return std::nullopt;
        }
        if (const QString unknown = unknownKey(*file); !unknown.isEmpty()) {
            *error = unknown;
            return std::nullopt;
        }
    }
    // An option that is given wins even with an empty value: "--listen=" hides the file's listen,
    // and the empty text then leaves the default in place. For the settings below an empty result
    // means not set.
    const auto value = [&](const QCommandLineOption &o, const char *fileKey) -> QString {
        if (p.isSet(o))
            return p.value(o);
        return iniText(file.data(), QLatin1String(fileKey));
    };
    const QProcessEnvironment env = QProcessEnvironment::systemEnvironment();

    // Starts with the defaults of ServerConfig, and unset options leave them alone. The help texts
    // above only quote these defaults, so a change has to be made in both places.
    ServerConfig c;
    // A switch of the file: true or false, never a typo read as either.
    const auto fileSwitch = [&](const char *key, bool *out) {
        const QString text = iniText(file.data(), QLatin1String(key));
        // Absent or empty keeps the default and counts as success; false is returned only once
        // error has been filled in.
        if (text.isEmpty())
            return true;
        const auto on = parseBool(text);
        if (!on) {
            *error = QStringLiteral("bad %1 = %2 in config file %3 (want true or false)")
                         .arg(QLatin1String(key), text, file->fileName());
            return false;
        }
        *out = *on;
        return true;
    };
    if (!fileSwitch("dev", &c.dev) || !fileSwitch("signOnly", &c.signOnly))
        return std::nullopt;
    // The command line can only turn these two on: with dev = true in the file no option turns it
    // off again.
    c.dev = c.dev || p.isSet(dev);
    c.signOnly = c.signOnly || p.isSet(signOnly);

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
    // Makes the path absolute and resolves links and "..", so it stays right if the working
    // directory changes later. The folder has to exist for this, as was just checked, or the
    // result would be empty.
    c.root = rootInfo.canonicalFilePath();
    // A root that is empty or a level off serves nothing but 404s: said at
    // once, not found out from the logs. Development trees may be partial.
    if (const QString problem = courseProblem(c.root); !problem.isEmpty()) {
        if (!c.dev) {
            *error = problem;
            return std::nullopt;
        }
        c.warnings.append(problem);
    }

    if (const QString l = value(listen, "listen"); !l.isEmpty()) {
        // Tested before parseListen, which would take "off" for a port and refuse it.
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
        // HTTPS has no switch of its own: an address turns it on, and only then are cert and key
        // read at all. Just their names are required here; the files are not opened.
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
    // The default is checked like a given base. The closing slash is required because
    // LinkSigner::sign appends the relative path directly: without it "/content" and "word/x.mp3"
    // would become "/contentword/x.mp3". A query is refused because sign adds its own "?md5=".
    const QUrl base(c.publicBase, QUrl::StrictMode);
    if (!base.isValid() ||
        (base.scheme() != QLatin1String("http") && base.scheme() != QLatin1String("https")) ||
        base.host().isEmpty() || !c.publicBase.endsWith(u'/') || base.hasQuery()) {
        *error = QStringLiteral("bad --public-base %1 (want an http(s) URL ending in /)")
                     .arg(c.publicBase);
        return std::nullopt;
    }

    // An empty text is not parsed and leaves the default; this pattern repeats for the numbers
    // below. The upper end, 7 * 24 * 3600, is the 604800 seconds of the message, or one week.
    if (const QString t = value(linkTtl, "linkTtl");
        !t.isEmpty() && !parseInt(t, 1, 7 * 24 * 3600, &c.linkTtlSeconds)) {
        *error = QStringLiteral("bad --link-ttl %1 (1 to 604800 seconds)").arg(t);
        return std::nullopt;
    }
    // Each shift may be 0 to 65535. A value that differs from the app's still passes, since
    // nothing here can tell; running with --check brings it to light.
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
    // One table, so that the five timeouts share a range and a unit. A row ties an option to its
    // key in the file and its field in c; a new timeout also needs its key in KNOWN_KEYS, or the
    // file cannot set it. The rows point into locals of this function and must not outlive it.
    const struct
    {
        const QCommandLineOption &option;
        const char *key;
        int *ms;
    } timeouts[] = {{headerTimeout, "headerTimeout", &c.headerTimeoutMs},
                    {bodyTimeout, "bodyTimeout", &c.bodyTimeoutMs},
                    {idleTimeout, "idleTimeout", &c.idleTimeoutMs},
                    {sendTimeout, "sendTimeout", &c.sendTimeoutMs},
                    {handshakeTimeout, "handshakeTimeout", &c.handshakeTimeoutMs}};
    for (const auto &t : timeouts) {
        int seconds = 0;
        if (const QString v = value(t.option, t.key); !v.isEmpty()) {
            // 0 is refused, so a timeout cannot be switched off. The value is given in seconds and
            // kept in milliseconds: 15 becomes 15000, and the largest, 3600, becomes 3600000,
            // which fits an int.
            if (!parseInt(v, 1, 3600, &seconds)) {
                *error = QStringLiteral("bad --%1 %2 (1 to 3600 seconds)")
                             .arg(t.option.names().first(), v);
                return std::nullopt;
            }
            *t.ms = seconds * 1000;
        }
    }

    if (const QString a = value(accessLog, "accessLog"); !a.isEmpty()) {
        // Compared exactly, unlike the file's switches: "All" is refused.
        if (a == QLatin1String("all"))
            c.accessLog = AccessLog::All;
        else if (a == QLatin1String("errors"))
            c.accessLog = AccessLog::Errors;
        else if (a == QLatin1String("off"))
            c.accessLog = AccessLog::Off;
        else {
            *error = QStringLiteral("bad --access-log %1 (want all, errors or off)").arg(a);
            return std::nullopt;
        }
    }
    // Has no key in the file, so a check is asked for on the command line alone. The other
    // settings are still validated, because ServerCheck needs the root, the cipher key and the
    // shift amounts.
    if (p.isSet(check)) {
        c.checkUrl = QUrl(p.value(check), QUrl::StrictMode);
        if (!c.checkUrl.isValid() ||
            (c.checkUrl.scheme() != QLatin1String("http") &&
             c.checkUrl.scheme() != QLatin1String("https")) ||
            c.checkUrl.host().isEmpty()) {
            *error = QStringLiteral("bad --check %1 (want the http(s) URL of the signing "
                                    "endpoint, such as https://content.example.org/10)")
                         .arg(p.value(check));
            return std::nullopt;
        }
    }

    // Secrets: environment, then config file, then the development values.
    c.cipherKey = env.value(QStringLiteral("VEMBRIK_CIPHER_KEY"));
    // A variable that is set but empty counts as unset and falls through to the file.
    if (c.cipherKey.isEmpty())
        c.cipherKey = iniText(file.data(), QStringLiteral("cipherKey"));
    // Only dev fills the gap. Otherwise the key stays empty and is refused just below, so a
    // forgotten key never turns into the development one.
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
    // Follows the secret from source to source, so that a refusal below can name the place to
    // change.
    QString secretSource = QStringLiteral("VEMBRIK_LINK_SECRET");
    if (c.linkSecret.isEmpty()) {
        c.linkSecret = iniText(file.data(), QStringLiteral("linkSecret")).toUtf8();
        // Set even if the file holds no linkSecret: the secret is then still empty, and either dev
        // replaces both or the start is refused without using this text.
        if (file)
            secretSource = QStringLiteral("linkSecret in %1").arg(file->fileName());
    }
    if (c.linkSecret.isEmpty() && c.dev) {
        c.linkSecret = DEV_LINK_SECRET;
        // Marks only a secret filled in here; the same text written into the file or the
        // environment does not set it.
        c.linkSecretFromDev = true;
        secretSource = QStringLiteral("the secret --dev supplies");
    }
    if (c.linkSecret.isEmpty()) {
        *error = QStringLiteral("no link secret: set linkSecret in the config file or "
                                "VEMBRIK_LINK_SECRET (or run with --dev)");
        return std::nullopt;
    }
    // nginx's secure_link_md5 takes the secret inside a quoted string.
    if (c.linkSecret.contains('"') || c.linkSecret.contains('\\') || c.linkSecret.contains(' ') ||
        c.linkSecret.contains('$')) {
        *error = QStringLiteral("the link secret may not hold quotes, backslashes, spaces or "
                                "\"$\" (nginx reads it inside a quoted string)");
        return std::nullopt;
    }
    // A secret anyone can read in this source tree, or guess, is no secret:
    // behind nginx as much as facing clients. HTTPS faces them even in --dev.
    if (const QString weak = weakness(c.linkSecret);
        !weak.isEmpty() && (c.httpsEnabled || !c.dev)) {
        *error = QStringLiteral("%1 needs a link secret of its own, and %2 is %3; make one of at "
                                "least %4 characters with: openssl rand -base64 32 (nginx's "
                                "$vembrik_link_secret must be the same)")
                     .arg(c.httpsEnabled ? QStringLiteral("HTTPS")
                                         : QStringLiteral("without --dev the server"),
                          secretSource, weak)
                     .arg(MIN_LINK_SECRET);
        return std::nullopt;
    }
    if (c.httpsEnabled) {
        // Covers the key --dev fills in as well as one set by hand, so HTTPS together with --dev
        // still needs its own cipher key. With plain HTTP alone the development key is let
        // through.
        if (c.cipherKey == DEV_CIPHER_KEY) {
            *error = QStringLiteral("HTTPS needs a cipher key of its own, not the development "
                                    "one (it must equal the key the app is built with)");
            return std::nullopt;
        }
    }
    return c;
}

// Returns an empty text when the root looks complete, otherwise one sentence that lists all
// missing parts, so they can be put right in one go. Only presence is tested: an empty word folder
// passes, and settings.json is not read.
QString ServerConfig::courseProblem(const QString &root)
{
    // What the course builder writes and the app and the signer read first.
    const QDir dir(root);
    QStringList missing;
    if (!QFileInfo(dir.filePath(QStringLiteral("settings/settings.json"))).isFile())
        missing.append(QStringLiteral("settings/settings.json"));
    for (const char *folder : {"word", "nag", "sen"}) {
        if (!QFileInfo(dir.filePath(QLatin1String(folder))).isDir())
            missing.append(QLatin1String(folder) + u'/');
    }
    if (missing.isEmpty())
        return QString();
    QString text = QStringLiteral("content root %1 does not hold the course: no %2 (expected the "
                                  "course builder's output, with settings/settings.json and the "
                                  "sound folders word/, nag/ and sen/)")
                       .arg(root, missing.join(QStringLiteral(", ")));
    // One level too high, the most common slip.
    const QDir below(dir.filePath(QStringLiteral("content")));
    // Runs the same test on the folder content inside the root. For /srv/www with a complete
    // /srv/www/content the text ends in "; /srv/www/content holds it". This is only a hint: the
    // root is not changed, and outside dev the start is still refused.
    if (below.exists() && courseProblem(below.path()).isEmpty())
        text += QStringLiteral("; %1 holds it").arg(below.path());
    return text;
}
