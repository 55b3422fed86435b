/*
 * Answers a request for one content file, whole or in part. The path is split and checked first,
 * then the signature if it lies in a sound folder, and only then is the cache asked. The headers
 * come from the cached file, and the Range header decides between status 200, 206 and 416. Small
 * files go out from memory as the body, larger ones as a stream with a length.
 */
#include "FileRoute.h"

#include "ContentPath.h"
#include "ContentServer.h"
#include "FileCache.h"
#include "LinkSigner.h"
#include "http/ByteRange.h"
#include "http/HttpRequest.h"

#include <QDateTime>

HttpReply FileRoute::handle(const ContentServer &server, FileCache &cache,
                            const HttpRequest &request, const QByteArray &rest)
{
    QStringList segments;
    QString reason;
    switch (ContentPath::split(rest, &segments, &reason)) {
    case ContentPath::Status::BadPath:
        return HttpReply::error(400, reason);
    case ContentPath::Status::NotFound:
        return HttpReply::error(404, reason);
    case ContentPath::Status::Ok:
        break;
    }

    // The signature is checked before the file is looked up, so an unsigned
    // request learns nothing about which sounds exist. No link is followed
    // below the root, so the folder asked for is the file's real folder.
    if (ContentPath::isSoundFolder(segments.first())) {
        // Rebuilt from the checked segments, and it must equal the text LinkSigner::sign hashed:
        // "word" and "x.mp3" give "/content/word/x.mp3". Links signed for a public base with
        // another path than /content/ therefore fail here as bad signatures.
        const QString uri = QLatin1String(PREFIX) + segments.join(u'/');
        const auto check =
            server.signer().verify(uri, request.query(), QDateTime::currentSecsSinceEpoch());
        switch (check) {
        case LinkSigner::Check::Missing:
            return HttpReply::error(403, QStringLiteral("signature missing"));
        case LinkSigner::Check::Bad:
            return HttpReply::error(403, QStringLiteral("bad signature"));
        case LinkSigner::Check::Expired:
            return HttpReply::error(403, QStringLiteral("link expired"));
        case LinkSigner::Check::Ok:
            break;
        }
    }

    const auto file = cache.get(segments);
    if (!file)
        return HttpReply::error(404, QStringLiteral("not found"));
    const qint64 size = file->size;
    const QByteArray &etag = file->etag;
    const QByteArray &lastModified = file->lastModified;

    HttpReply r;
    r.headers = {{"Content-Type", file->contentType},
                 {"Accept-Ranges", "bytes"},
                 {"ETag", etag},
                 {"Last-Modified", lastModified},
                 {"X-Content-Type-Options", "nosniff"}};

    ByteRange range;
    range.last = size - 1;
    const QByteArray rangeHeader = request.value("Range");
    const QByteArray ifRange = request.value("If-Range");
    // A range counts only while the client's partial copy is current: If-Range must be absent or
    // equal the ETag or the date exactly. Otherwise the header is ignored, so that the client does
    // not join pieces of two versions of the file.
    if (!rangeHeader.isEmpty() && request.method() != HttpRequest::Method::Head &&
        (ifRange.isEmpty() || ifRange == etag || ifRange == lastModified))
        range = ByteRange::parse(rangeHeader, size);

    switch (range.kind) {
    case ByteRange::Kind::Unsatisfiable:
        r = HttpReply::error(416, QStringLiteral("range not satisfiable"));
        r.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
        return r;
    case ByteRange::Kind::Part:
        r.status = 206;
        if (file->stream) {
            // A streamed file is never kept in the cache, so moving its position disturbs no other
            // reply.
            if (!file->stream->seek(range.first))
                return HttpReply::error(500, QStringLiteral("cannot read file"));
            r.stream = file->stream;
            r.streamLength = range.length();
        } else {
            r.body = file->data.mid(range.first, range.length());
        }
        // Both ends are inclusive: the first 100 bytes of 5000 are "bytes 0-99/5000".
        r.addHeader("Content-Range", "bytes " + QByteArray::number(range.first) + '-' +
                                         QByteArray::number(range.last) + '/' +
                                         QByteArray::number(size));
        break;
    case ByteRange::Kind::Whole:
        if (file->stream) {
            r.stream = file->stream;
            r.streamLength = size;
        } else {
            r.body = file->data; // shared, not copied
        }
        break;
    }
    return r;
}
