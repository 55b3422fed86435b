#pragma once

#include "ServerConfig.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QUrlQuery>

// Signed links to sound files, valid until an expiry time.
//   builtin: <base><path>?expires=<unix s>&sig=<base64url HMAC-SHA256(secret, "<expires>\n<path>")>
//   nginx:   <base><path>?md5=<base64url MD5("<expires><uri> <secret>")>&expires=<unix s>
// where <path> is relative to the content root and <uri> is the base's path
// followed by it, as nginx's secure_link_md5 sees "$secure_link_expires$uri <secret>".
class LinkSigner
{
public:
    enum class Check { Ok, Missing, Bad, Expired };

    LinkSigner(ServerConfig::LinkFormat format, const QByteArray &secret, const QString &publicBase,
               int ttlSeconds);

    QString sign(const QString &relativePath, qint64 nowSeconds) const;
    // Checks a builtin link's query for a relative path.
    Check verify(const QString &relativePath, const QUrlQuery &query, qint64 nowSeconds) const;

    static QByteArray builtinSignature(const QByteArray &secret, const QString &relativePath,
                                       qint64 expires);
    static QByteArray nginxSignature(const QByteArray &secret, const QString &uri, qint64 expires);

private:
    ServerConfig::LinkFormat _format;
    QByteArray _secret;
    QString _publicBase;
    QString _basePath;
    int _ttlSeconds;
};
