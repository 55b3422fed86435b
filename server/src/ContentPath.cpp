/*
 * Maps the path of a request to a file under the content root and names its content type. split()
 * decodes and checks the path one segment at a time, and resolveFile() joins such segments to the
 * root and follows links before deciding. The sound checks work on the same decoded segments, and
 * contentType() looks at the file name alone.
 */
#include "ContentPath.h"

#include <QFileInfo>
#include <QHash>
#include <QStringDecoder>

// On failure, segments may already hold the parts before the bad one, so use them only after Ok. A
// leading or doubled slash yields an empty part and BadPath.
ContentPath::Status ContentPath::split(const QByteArray &encoded, QStringList *segments,
                                       QString *reason)
{
    segments->clear();
    if (encoded.isEmpty() || encoded.endsWith('/')) {
        *reason = QStringLiteral("folders are not listed");
        return Status::NotFound;
    }
    // Split before decoding, so an encoded slash cannot make a new segment: "a%2Fb" stays one part
    // and is refused below for its "/".
    const QList<QByteArray> parts = encoded.split('/');
    for (const QByteArray &part : parts) {
        const QByteArray raw = QByteArray::fromPercentEncoding(part);
        if (raw.isEmpty()) {
            *reason = QStringLiteral("empty path segment");
            return Status::BadPath;
        }
        // Tested after decoding, so "%2e%2e" is caught too, and before the hidden-file test, which
        // would answer NotFound for the same names.
        if (raw == "." || raw == "..") {
            *reason = QStringLiteral("dot segment in path");
            return Status::BadPath;
        }
        // Hidden files (the builder's state, editors' leftovers) are not content.
        if (raw.startsWith('.')) {
            *reason = QStringLiteral("hidden file");
            return Status::NotFound;
        }
        // The uchar cast matters where char is signed: bytes of 0x80 and above would be negative
        // there and pass for control characters.
        for (const char ch : raw) {
            if (ch == '/' || ch == '\\' || uchar(ch) < 0x20 || ch == 0x7F) {
                *reason = QStringLiteral("forbidden character in path");
                return Status::BadPath;
            }
        }
        // Stateless makes a sequence cut off at the end of the segment an error, instead of
        // leaving it waiting for more input.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        // Storing into a QString runs the decoding, so hasError() means something only after this
        // line.
        const QString text = utf8.decode(raw);
        if (utf8.hasError()) {
            *reason = QStringLiteral("path is not UTF-8");
            return Status::BadPath;
        }
        segments->append(text);
    }
    return Status::Ok;
}

// Expects a root that is already canonical and has no trailing slash. An empty result stands for
// missing, outside the root, not a plain file or unreadable alike.
QString ContentPath::resolveFile(const QString &canonicalRoot, const QStringList &segments)
{
    const QFileInfo info(canonicalRoot + u'/' + segments.join(u'/'));
    // canonicalFilePath follows every link, so a link out of the root shows here.
    const QString canonical = info.canonicalFilePath();
    // The added slash keeps siblings out: with root "/srv/data", "/srv/data2/x" does not match.
    if (canonical.isEmpty() || !canonical.startsWith(canonicalRoot + u'/'))
        return QString();
    const QFileInfo target(canonical);
    if (!target.isFile() || !target.isReadable())
        return QString();
    return canonical;
}

bool ContentPath::isSoundFolder(const QString &folder)
{
    return folder == QLatin1String("word") || folder == QLatin1String("nag") ||
           folder == QLatin1String("sen");
}

// Needs exactly a folder and a name, with at least one character before ".mp3". The match is
// case-sensitive, so "a.MP3" fails.
bool ContentPath::isSoundPath(const QStringList &segments)
{
    return segments.size() == 2 && isSoundFolder(segments.at(0)) && segments.at(1).size() > 4 &&
           segments.at(1).endsWith(QLatin1String(".mp3"));
}

QByteArray ContentPath::contentType(const QString &fileName)
{
    static const QHash<QString, QByteArray> types = {
        {QStringLiteral("mp3"), "audio/mpeg"},
        {QStringLiteral("txt"), "text/plain; charset=utf-8"},
        {QStringLiteral("json"), "application/json"},
        {QStringLiteral("xml"), "application/xml"},
        {QStringLiteral("html"), "text/html; charset=utf-8"},
        {QStringLiteral("htm"), "text/html; charset=utf-8"},
        {QStringLiteral("css"), "text/css; charset=utf-8"},
        {QStringLiteral("js"), "text/javascript; charset=utf-8"},
        {QStringLiteral("png"), "image/png"},
        {QStringLiteral("jpg"), "image/jpeg"},
        {QStringLiteral("jpeg"), "image/jpeg"},
        {QStringLiteral("gif"), "image/gif"},
        {QStringLiteral("webp"), "image/webp"},
        {QStringLiteral("svg"), "image/svg+xml"},
        {QStringLiteral("mp4"), "video/mp4"},
    };
    // Only the part after the last dot counts, in lower case: "Photo.JPG" gives image/jpeg. An
    // unknown or empty ending falls back to the same type as no dot.
    const qsizetype dot = fileName.lastIndexOf(u'.');
    if (dot < 0)
        return "application/octet-stream";
    return types.value(fileName.mid(dot + 1).toLower(), "application/octet-stream");
}
