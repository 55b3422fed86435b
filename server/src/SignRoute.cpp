/*
 * Turns an enciphered sound path into an enciphered signed URL. The request is undone layer by
 * layer (form field, Base64, cipher, scrambling), then the path is checked, signed and wrapped
 * again. The first step that fails ends the request with its own status. Nothing is kept between
 * requests; the key and both shifts come from the server's settings and must match the client's.
 */
#include "SignRoute.h"

#include "ContentPath.h"
#include "ContentRoot.h"
#include "ContentServer.h"
#include "LinkSigner.h"
#include "base/UrlCodec.h"
#include "http/HttpForm.h"
#include "http/HttpRequest.h"

#include <QDateTime>
#include <QUrl>

HttpReply SignRoute::handle(const ContentServer &server, const HttpRequest &request,
                            const QByteArray &)
{
    const QByteArray body = request.body();
    if (body.size() > MAX_BODY)
        return HttpReply::error(413, QStringLiteral("body too large"));
    // A client that names no type still gets its form read; another type is refused.
    const QByteArray type = request.value("Content-Type").split(';').first().trimmed().toLower();
    // Parameters and case are already gone, so a type followed by "; charset=UTF-8" passes.
    if (!type.isEmpty() && type != "application/x-www-form-urlencoded")
        return HttpReply::error(415, QStringLiteral("body is not a form"));
    auto data = HttpForm::field(body, "data");
    if (!data || data->isEmpty())
        return HttpReply::error(400, QStringLiteral("missing form field data"));
    // Base64 holds no spaces: a space is a "+" that a client left unencoded.
    data->replace(' ', '+');

    const ServerConfig &config = server.config();
    // The codec says only that decoding failed; the log line says where.
    const auto blocks =
        QByteArray::fromBase64Encoding(data->trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!blocks)
        return HttpReply::error(400, QStringLiteral("data is not Base64"));
    // The cipher works on 8-byte blocks: 16 bytes go on, 9 bytes (12 Base64 characters without
    // padding) are refused.
    if (blocks.decoded.isEmpty() || blocks.decoded.size() % 8 != 0)
        return HttpReply::error(400, QStringLiteral("data is not whole cipher blocks"));
    const auto scrambled = UrlCodec::decryptBlocks(blocks.decoded, config.cipherKey);
    if (!scrambled)
        return HttpReply::error(400, QStringLiteral("bad padding (wrong key?) or not UTF-8"));
    const QString path = UrlCodec::unscramble(*scrambled, config.shiftEven, config.shiftOdd);

    QStringList segments;
    QString reason;
    // The path is plain text here, so it is encoded for split(): a literal "%" becomes "%25",
    // while "/" stays a separator.
    if (ContentPath::split(QUrl::toPercentEncoding(path, "/"), &segments, &reason) !=
            ContentPath::Status::Ok ||
        !ContentPath::isSoundPath(segments))
        return HttpReply::error(403, QStringLiteral("not a sound file path"));
    if (!server.contentRoot().isFile(segments))
        return HttpReply::error(404, QStringLiteral("no such sound file"));

    // Signs the checked segments joined again, not the client's own text.
    const QString url =
        server.signer().sign(segments.join(u'/'), QDateTime::currentSecsSinceEpoch());
    HttpReply r;
    r.addHeader("Content-Type", "text/plain; charset=us-ascii");
    // The signature depends on the current time, so a stored answer could hand out an old link.
    r.addHeader("Cache-Control", "no-store");
    // Scramble first, then encrypt: the reverse of the decoding above.
    r.body = UrlCodec::encrypt(UrlCodec::scramble(url, config.shiftEven, config.shiftOdd),
                               config.cipherKey);
    return r;
}
