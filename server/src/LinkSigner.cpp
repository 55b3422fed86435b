/*
 * Makes and checks sound links that carry an MD5 over expiry, URI and secret. sign and verify both
 * use digest, so they agree as long as both see the same decoded URI: sign joins the path of the
 * public base and the relative path, verify gets it from its caller. Only the link's visible path
 * is percent-encoded, never the hashed text.
 */
#include "LinkSigner.h"

#include <QCryptographicHash>
#include <QStringList>
#include <QUrl>

namespace {

bool isUnreserved(char16_t c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u'_' || c == u'~';
}

// Encodes each name by itself so that the slashes survive: "word/a b.mp3" becomes
// "word/a%20b.mp3".
QString encodedPath(const QString &relativePath)
{
    // The course's own names need no escaping; only others pay for a split.
    bool plain = true;
    for (const QChar c : relativePath)
        plain = plain && (c == u'/' || isUnreserved(c.unicode()));
    if (plain)
        return relativePath;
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

// For expiry 100, URI "/content/word/x.mp3" and secret "s" the hashed text is
// "100/content/word/x.mp3 s". Another order, or no space, would break the agreement with nginx.
QByteArray LinkSigner::digest(const QByteArray &secret, const QString &uri, qint64 expires)
{
    QCryptographicHash md5(QCryptographicHash::Md5);
    md5.addData(QByteArray::number(expires));
    md5.addData(uri.toUtf8());
    md5.addData(QByteArrayView(" ", 1));
    md5.addData(secret);
    return md5.result();
}

// The 16 digest bytes make 24 base64 characters, 22 once the two trailing "=" are left out.
QByteArray LinkSigner::signature(const QByteArray &secret, const QString &uri, qint64 expires)
{
    return digest(secret, uri, expires)
        .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
}

QString LinkSigner::sign(const QString &relativePath, qint64 nowSeconds) const
{
    const qint64 expires = nowSeconds + _ttlSeconds;
    const QByteArray md5 = signature(_secret, _basePath + relativePath, expires);
    const QString path = encodedPath(relativePath);
    const QByteArray expiresText = QByteArray::number(expires);
    QString link;
    // The 14 is "?md5=" with 5 characters and "&expires=" with 9.
    link.reserve(_publicBase.size() + path.size() + md5.size() + expiresText.size() + 14);
    link.append(_publicBase)
        .append(path)
        .append(QLatin1String("?md5="))
        .append(QLatin1String(md5))
        .append(QLatin1String("&expires="))
        .append(QLatin1String(expiresText));
    return link;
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
    // digest hashes the number printed anew, not the text received, so without the comparison
    // "0100" would pass with the signature made for "100".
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
    // Tested after the signature, so Expired is said only of links that were signed with this
    // secret.
    if (expires < nowSeconds)
        return Check::Expired;
    return Check::Ok;
}
