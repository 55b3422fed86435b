#pragma once

#include <QByteArray>
#include <QString>
#include <QUrlQuery>

// Signed links to sound files in nginx's secure_link form, so that the same
// links work with this server and with nginx in production:
//   <base><path>?md5=<base64url MD5("<expires><uri> <secret>")>&expires=<unix s>
// where <path> is relative to the content root and <uri> is the decoded URL
// path the file is requested at, as nginx's
// secure_link_md5 "$secure_link_expires$uri <secret>" sees it.
class LinkSigner
{
public:
    enum class Check { Ok, Missing, Bad, Expired };

    LinkSigner(const QByteArray &secret, const QString &publicBase, int ttlSeconds);

    QString sign(const QString &relativePath, qint64 nowSeconds) const;
    // Checks the query of a request for uri (decoded, e.g. "/content/word/x.mp3").
    // A link is good up to and including its expiry second, as with nginx.
    Check verify(const QString &uri, const QUrlQuery &query, qint64 nowSeconds) const;

    // The md5 field: base64url without padding.
    static QByteArray signature(const QByteArray &secret, const QString &uri, qint64 expires);

private:
    static QByteArray digest(const QByteArray &secret, const QString &uri, qint64 expires);

    QByteArray _secret;
    QString _publicBase;
    QString _basePath;
    int _ttlSeconds;
};
