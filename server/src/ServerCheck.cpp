/*
 * Tries a deployment the way the app uses it and turns the outcome into a verdict with a message.
 * run picks a readable sound from the local root, posts its scrambled and enciphered path to the
 * signing endpoint, decodes the answer into a link, downloads from it and compares the bytes with
 * the local file. Each step runs only when the one before it succeeded. The picked path and bytes
 * stay in members, because the judging methods need them for the comparison and the messages.
 */
#include "ServerCheck.h"

#include "base/UrlCodec.h"

#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslError>

namespace {

// Gives 0 when no HTTP answer arrived, since the attribute is then unset; run takes that as a
// transport failure.
int statusOf(QNetworkReply *reply)
{
    return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
}

// A URL as it may be shown: no query, where a link carries its signature.
QString shown(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveFragment | QUrl::RemoveUserInfo);
}

// Keeps a foreign body short enough for a one-line message: at most 200 bytes, up to the first
// line break. split returns at least one element, so first() holds for an empty body too.
QString firstLine(const QByteArray &body)
{
    return QString::fromUtf8(body.left(200).split('\n').first()).trimmed();
}

} // namespace

ServerCheck::ServerCheck(const ServerConfig &config, QObject *parent)
    : QObject(parent), _config(config), _network(new QNetworkAccessManager(this))
{}

ServerCheck::~ServerCheck() = default;

// Takes the first mp3 by name that can be opened, trying the folders in the order listed, so
// repeated runs on an unchanged root use the same sound. _path and _sound are set together, and
// neither is touched when nothing is found.
bool ServerCheck::pickSound()
{
    const QDir root(_config.root);
    for (const char *folder : {"word", "nag", "sen"}) {
        const QDir dir(root.filePath(QLatin1String(folder)));
        for (const QString &name :
             dir.entryList({QStringLiteral("*.mp3")},
                           QDir::Files | QDir::Readable | QDir::NoSymLinks, QDir::Name)) {
            QFile f(dir.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                continue;
            _path = QLatin1String(folder) + u'/' + name;
            _sound = f.readAll();
            return true;
        }
    }
    return false;
}

// Blocks in a local event loop until the reply has finished. The loop has no limit of its own: the
// transfer timeout run sets on each request is what ends a silent exchange. TLS errors are only
// collected, not ignored, so Qt still breaks off the connection. The list must stay valid while
// the reply can report errors.
QNetworkReply *ServerCheck::wait(QNetworkReply *reply, QStringList *tlsErrors)
{
    connect(reply, &QNetworkReply::sslErrors, this, [tlsErrors](const QList<QSslError> &errors) {
        for (const QSslError &e : errors)
            tlsErrors->append(e.errorString());
    });
    QEventLoop loop;
    connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    return reply;
}

// The collected TLS errors name the cause, so they are preferred to the reply's general error
// string.
ServerCheck::Result ServerCheck::transportFailure(QNetworkReply *reply,
                                                  const QStringList &tlsErrors,
                                                  const QString &what) const
{
    if (!tlsErrors.isEmpty())
        return {
            Verdict::Unreachable,
            QStringLiteral("TLS refused %1: %2").arg(what, tlsErrors.join(QStringLiteral("; ")))};
    return {Verdict::Unreachable,
            QStringLiteral("cannot reach %1: %2").arg(what, reply->errorString())};
}

ServerCheck::Result ServerCheck::run(const QUrl &url)
{
    if (!pickSound())
        return {Verdict::NothingToTry,
                QStringLiteral("the content root %1 holds no sound file to try").arg(_config.root)};

    // The exchange as the app makes it: a form with the scrambled, enciphered path.
    QNetworkRequest post(url);
    post.setTransferTimeout(TIMEOUT_MS);
    post.setHeader(QNetworkRequest::ContentTypeHeader,
                   QByteArrayLiteral("application/x-www-form-urlencoded"));
    // Scrambled first, then enciphered; the answer is undone in the opposite order below.
    const QByteArray value = UrlCodec::encrypt(
        UrlCodec::scramble(_path, _config.shiftEven, _config.shiftOdd), _config.cipherKey);
    QStringList tlsErrors;
    // Percent-encoded because a "+" in a form value would be read as a space.
    QNetworkReply *signing =
        wait(_network->post(post, "data=" + QUrl::toPercentEncoding(QString::fromLatin1(value))),
             &tlsErrors);
    // Deferred, so the reply can still be read below. It must not be used after the next wait,
    // whose event loop may delete it.
    signing->deleteLater();
    if (statusOf(signing) == 0)
        return transportFailure(signing, tlsErrors, shown(url));
    Result r = judgeSigning(signing, url);
    if (r.verdict != Verdict::Works)
        return r;

    // A failed decryption goes on as an empty string, and the test of plain below refuses it
    // together with texts that are no http(s) link.
    const auto plain = UrlCodec::decrypt(signing->readAll().trimmed(), _config.cipherKey);
    const QUrl link(
        UrlCodec::unscramble(plain.value_or(QString()), _config.shiftEven, _config.shiftOdd),
        QUrl::StrictMode);
    if (!plain || !link.isValid() ||
        (link.scheme() != QLatin1String("http") && link.scheme() != QLatin1String("https")))
        return {Verdict::OtherAnswer,
                QStringLiteral("200 from %1, but not a link this cipher key and these shift "
                               "amounts decode: is it the signing endpoint?")
                    .arg(shown(url))};

    // The sound through the link, as the app downloads it.
    QNetworkRequest get(link);
    get.setTransferTimeout(TIMEOUT_MS);
    // Both exchanges share the list; what is left from signing must not be blamed on the download.
    tlsErrors.clear();
    QNetworkReply *sound = wait(_network->get(get), &tlsErrors);
    sound->deleteLater();
    if (statusOf(sound) == 0)
        return transportFailure(sound, tlsErrors, shown(link));
    return judgeSound(sound, link);
}

ServerCheck::Result ServerCheck::judgeSigning(QNetworkReply *reply, const QUrl &url) const
{
    // A 200 only lets run go on, so its message stays empty; the final words come from judgeSound.
    const int status = statusOf(reply);
    if (status == 200)
        return {Verdict::Works, QString()};
    const QString body = firstLine(reply->peek(4096));
    const QString at = shown(url);
    if (status == 400 && body.contains(QLatin1String("padding")))
        return {Verdict::OtherAnswer,
                QStringLiteral("400 from %1: the signer's cipher key is not this one (cipherKey "
                               "must be the app's, on every signer)")
                    .arg(at)};
    if (status == 404 && body.contains(QLatin1String("no such sound")))
        return {Verdict::CourseMissing,
                QStringLiteral("404 from %1: the signer's root does not hold the course (%2 is "
                               "in this root, not in the signer's)")
                    .arg(at, _path)};
    if (status == 502 || status == 504)
        return {Verdict::OtherAnswer,
                QStringLiteral("%1 from %2: nginx reaches no signer (is vembrik-server running "
                               "on the upstream's address?)")
                    .arg(status)
                    .arg(at)};
    return {Verdict::OtherAnswer,
            QStringLiteral("%1 from %2%3: not a signing endpoint that takes this root's sounds")
                .arg(status)
                .arg(at, body.isEmpty() ? QString() : QStringLiteral(" (\"%1\")").arg(body))};
}

ServerCheck::Result ServerCheck::judgeSound(QNetworkReply *reply, const QUrl &link) const
{
    const int status = statusOf(reply);
    const QString at = shown(link);
    if (status == 200) {
        // Status 200 alone proves little, so the bytes must equal those pickSound read. A file
        // replaced between the two reads is reported as a mismatch too.
        if (reply->readAll() != _sound)
            return {Verdict::OtherAnswer,
                    QStringLiteral("200 from %1, but not the root's %2: the files are served "
                                   "from another tree than the signer's root")
                        .arg(at, _path)};
        return {
            Verdict::Works,
            QStringLiteral("works: %1 signed and fetched from %2, the root's file").arg(_path, at)};
    }
    // FileRoute answers an expired link with 403 just like a bad signature, so the status cannot
    // tell the two causes apart and the message names both.
    if (status == 403)
        return {Verdict::SecretsDiffer,
                QStringLiteral("403 from %1: nginx and the signer disagree on the link secret "
                               "($vembrik_link_secret and linkSecret must be equal; or their "
                               "clocks differ by more than the link's lifetime)")
                    .arg(at)};
    if (status == 404)
        return {Verdict::CourseMissing,
                QStringLiteral("404 from %1: the root does not hold the course (nginx's root "
                               "must be the folder that holds content/, the course builder's "
                               "output)")
                    .arg(at)};
    return {Verdict::OtherAnswer,
            QStringLiteral("%1 from %2 for the signed link").arg(status).arg(at)};
}
