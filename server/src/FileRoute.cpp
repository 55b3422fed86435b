#include "FileRoute.h"

#include "ByteRange.h"
#include "ContentPath.h"
#include "ContentServer.h"
#include "LinkSigner.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

namespace {

QByteArray httpDate(const QDateTime &t)
{
    return QLocale::c()
        .toString(t.toUTC(), QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
        .toLatin1();
}

} // namespace

HttpReply FileRoute::handle(const ContentServer &server, const QHttpServerRequest &request,
                            const QByteArray &rest)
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
    // request learns nothing about which sounds exist.
    if (ContentPath::isSoundFolder(segments.first())) {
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

    const QString path = ContentPath::resolveFile(server.config().root, segments);
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return HttpReply::error(404, QStringLiteral("not found"));

    const QFileInfo info(file);
    const qint64 size = file.size();
    const QDateTime modified = info.lastModified();
    const QByteArray etag = '"' + QByteArray::number(size, 16) + '-' +
                            QByteArray::number(modified.toMSecsSinceEpoch(), 16) + '"';
    const QByteArray lastModified = httpDate(modified);

    HttpReply r;
    r.headers = {{"Content-Type", ContentPath::contentType(info.fileName())},
                 {"Accept-Ranges", "bytes"},
                 {"ETag", etag},
                 {"Last-Modified", lastModified},
                 {"X-Content-Type-Options", "nosniff"}};

    ByteRange range;
    range.last = size - 1;
    const QByteArray rangeHeader = request.value("Range");
    const QByteArray ifRange = request.value("If-Range");
    if (!rangeHeader.isEmpty() && request.method() != QHttpServerRequest::Method::Head &&
        (ifRange.isEmpty() || ifRange == etag || ifRange == lastModified))
        range = ByteRange::parse(rangeHeader, size);

    switch (range.kind) {
    case ByteRange::Kind::Unsatisfiable:
        r = HttpReply::error(416, QStringLiteral("range not satisfiable"));
        r.addHeader("Content-Range", "bytes */" + QByteArray::number(size));
        return r;
    case ByteRange::Kind::Part:
        if (!file.seek(range.first))
            return HttpReply::error(500, QStringLiteral("cannot read file"));
        r.status = 206;
        r.body = file.read(range.length());
        r.addHeader("Content-Range", "bytes " + QByteArray::number(range.first) + '-' +
                                         QByteArray::number(range.last) + '/' +
                                         QByteArray::number(size));
        break;
    case ByteRange::Kind::Whole:
        r.body = file.readAll();
        break;
    }
    if (r.body.size() != (range.kind == ByteRange::Kind::Part ? range.length() : size))
        return HttpReply::error(500, QStringLiteral("cannot read file"));
    return r;
}
