#include "LinkSigner.h"

#include <QCryptographicHash>
#include <QMessageAuthenticationCode>
#include <QStringList>

namespace {

constexpr auto URL_SAFE = QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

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

LinkSigner::LinkSigner(ServerConfig::LinkFormat format, const QByteArray &secret,
                       const QString &publicBase, int ttlSeconds)
    : _format(format)
    , _secret(secret)
    , _publicBase(publicBase)
    , _basePath(QUrl(publicBase).path(QUrl::FullyDecoded))
    , _ttlSeconds(ttlSeconds)
{}

QByteArray LinkSigner::builtinSignature(const QByteArray &secret, const QString &relativePath,
                                        qint64 expires)
{
    const QByteArray message = QByteArray::number(expires) + '\n' + relativePath.toUtf8();
    return QMessageAuthenticationCode::hash(message, secret, QCryptographicHash::Sha256)
        .toBase64(URL_SAFE);
}

QByteArray LinkSigner::nginxSignature(const QByteArray &secret, const QString &uri, qint64 expires)
{
    const QByteArray text = QByteArray::number(expires) + uri.toUtf8() + ' ' + secret;
    return QCryptographicHash::hash(text, QCryptographicHash::Md5).toBase64(URL_SAFE);
}

QString LinkSigner::sign(const QString &relativePath, qint64 nowSeconds) const
{
    const qint64 expires = nowSeconds + _ttlSeconds;
    const QString url = _publicBase + encodedPath(relativePath);
    if (_format == ServerConfig::LinkFormat::Nginx) {
        const QByteArray md5 = nginxSignature(_secret, _basePath + relativePath, expires);
        return url + QStringLiteral("?md5=%1&expires=%2").arg(QLatin1String(md5)).arg(expires);
    }
    const QByteArray sig = builtinSignature(_secret, relativePath, expires);
    return url + QStringLiteral("?expires=%1&sig=%2").arg(expires).arg(QLatin1String(sig));
}

LinkSigner::Check LinkSigner::verify(const QString &relativePath, const QUrlQuery &query,
                                     qint64 nowSeconds) const
{
    const QString expiresText = query.queryItemValue(QStringLiteral("expires"));
    const QString sig = query.queryItemValue(QStringLiteral("sig"));
    if (expiresText.isEmpty() || sig.isEmpty())
        return Check::Missing;
    bool ok = false;
    const qint64 expires = expiresText.toLongLong(&ok);
    if (!ok || expires < 0 || QString::number(expires) != expiresText)
        return Check::Bad;
    if (!sameBytes(builtinSignature(_secret, relativePath, expires), sig.toLatin1()))
        return Check::Bad;
    if (expires < nowSeconds)
        return Check::Expired;
    return Check::Ok;
}
