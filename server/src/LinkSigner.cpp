#include "LinkSigner.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>

namespace {

QString encodedPath(const QString &relativePath)
{
    QStringList parts = relativePath.split(u'/');
    for (QString &p : parts)
        p = QString::fromLatin1(QUrl::toPercentEncoding(p));
    return parts.join(u'/');
}

// Compares without stopping at the first difference, so timing tells nothing.
bool sameBytes(const QByteArray &a, const QByteArray &b)
{
    if (a.size() != b.size())
        return false;
    unsigned char diff = 0;
    for (qsizetype i = 0; i < a.size(); ++i)
        diff |= uchar(a.at(i)) ^ uchar(b.at(i));
    return diff == 0;
}

} // namespace

LinkSigner::LinkSigner(const QByteArray &secret, const QString &publicBase, int ttlSeconds)
    : _secret(secret)
    , _publicBase(publicBase)
    , _basePath(QUrl(publicBase).path(QUrl::FullyDecoded))
    , _ttlSeconds(ttlSeconds)
{}

QByteArray LinkSigner::digest(const QByteArray &secret, const QString &uri, qint64 expires)
{
    const QByteArray text = QByteArray::number(expires) + uri.toUtf8() + ' ' + secret;
    return QCryptographicHash::hash(text, QCryptographicHash::Md5);
}

QByteArray LinkSigner::signature(const QByteArray &secret, const QString &uri, qint64 expires)
{
    return digest(secret, uri, expires)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString LinkSigner::sign(const QString &relativePath, qint64 nowSeconds) const
{
    const qint64 expires = nowSeconds + _ttlSeconds;
    const QByteArray md5 = signature(_secret, _basePath + relativePath, expires);
    return _publicBase + encodedPath(relativePath) +
           QStringLiteral("?md5=%1&expires=%2").arg(QLatin1String(md5)).arg(expires);
}

LinkSigner::Check LinkSigner::verify(const QString &uri, const QUrlQuery &query,
                                     qint64 nowSeconds) const
{
    const QString md5 = query.queryItemValue(QStringLiteral("md5"), QUrl::FullyDecoded);
    const QString expiresText = query.queryItemValue(QStringLiteral("expires"), QUrl::FullyDecoded);
    if (md5.isEmpty() || expiresText.isEmpty())
        return Check::Missing;
    bool ok = false;
    const qint64 expires = expiresText.toLongLong(&ok);
    if (!ok || expires <= 0 || QString::number(expires) != expiresText)
        return Check::Bad;
    // nginx reads base64url up to an optional "=" padding; so do we.
    QByteArray given = md5.toLatin1();
    while (given.endsWith('='))
        given.chop(1);
    const auto decoded = QByteArray::fromBase64Encoding(
        given, QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || !sameBytes(digest(_secret, uri, expires), decoded.decoded))
        return Check::Bad;
    if (expires < nowSeconds)
        return Check::Expired;
    return Check::Ok;
}
