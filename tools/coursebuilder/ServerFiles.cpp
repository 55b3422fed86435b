/*
 * Checks the server's control files, then writes those that changed. prepare() reads the sources,
 * appends the problems it finds and keeps the texts and the picture's paths in members; write()
 * uses them unchecked, so it needs a prepare() that returned true. write() also stamps the
 * settings with a digest of the content, so the content's hashes must be in the BuildState by
 * then. An output is kept when its recorded hash matches and the file still exists. The picture's
 * hash is taken from its source, which spares rendering it just to compare.
 */
#include "ServerFiles.h"

#include "BuildState.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSvgRenderer>
#include <QUrl>
#include <QXmlStreamReader>

namespace {

const QString SETTINGS_PATH = QStringLiteral("settings/settings.json");
const QString AD_PATH = QStringLiteral("ad/ad_contents.xml");
// Part of the picture's hash: raising it has the picture made again from an unchanged source.
const int RENDER_VERSION = 1;

bool readAll(const QString &path, QByteArray *data, QList<SourceProblem> *problems)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        problems->append({path, 0, QStringLiteral("cannot read: %1").arg(f.errorString())});
        return false;
    }
    *data = f.readAll();
    return true;
}

QString xmlEscaped(const QString &s)
{
    return s.toHtmlEscaped(); // & < > " all escaped; enough for element text
}

bool isWebUrl(const QString &text)
{
    // Strict mode refuses malformed text instead of repairing it, and the host test refuses a bare
    // "https:".
    const QUrl u(text, QUrl::StrictMode);
    return u.isValid() && (u.scheme() == u"http" || u.scheme() == u"https") && !u.host().isEmpty();
}

QByteArray renderSvg(const QString &path, QString *error)
{
    QSvgRenderer renderer;
    if (!renderer.load(path) || !renderer.isValid()) {
        *error = QStringLiteral("%1: not a valid SVG").arg(path);
        return {};
    }
    const QSizeF box = renderer.viewBoxF().size();
    // The height below is divided by the box's width, so an empty box has to stop here.
    if (box.isEmpty()) {
        *error = QStringLiteral("%1: the SVG has no size").arg(path);
        return {};
    }
    const int w = ServerFiles::PICTURE_WIDTH;
    // Keeps the drawing's proportions: a box of 1020 by 400 gives 510 by 200. A very flat one
    // would round to 0, and an image without height cannot be painted, hence the least of 1.
    const int h = qMax(1, qRound(w * box.height() / box.width()));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory; without the fill, it would show wherever the SVG
    // paints nothing.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(0, 0, w, h));
    // Painting has to end before the image is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        *error = QStringLiteral("%1: cannot encode the picture as PNG").arg(path);
        return {};
    }
    return png;
}

} // namespace

bool ServerFiles::prepare(const QString &sourceDir, const QString &baseUrl,
                          QList<SourceProblem> *problems)
{
    const QDir dir(sourceDir);
    // Both checks run before their results are joined, so one build reports the problems of both
    // files.
    const bool settings = prepareSettings(dir.filePath(SETTINGS_PATH), problems);
    const bool ad = prepareAd(dir.filePath(QStringLiteral("ad")), baseUrl, problems);
    return settings && ad;
}

bool ServerFiles::prepareSettings(const QString &path, QList<SourceProblem> *problems)
{
    if (!readAll(path, &_settings, problems))
        return false;
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(_settings, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject()) {
        problems->append(
            {path, 0, QStringLiteral("not a JSON object: %1").arg(error.errorString())});
        return false;
    }
    const QJsonObject o = doc.object();
    bool ok = true;
    static const QRegularExpression version(QStringLiteral("^\\d+(\\.\\d+)*$"));
    // "2" and "1.0.0" pass; "1.", "v1.0" and the JSON number 1.0 do not. The loop goes on after a
    // failure, so both names are reported.
    for (const char *name : {"version_ios", "version_and"}) {
        const QJsonValue v = o.value(QLatin1String(name));
        if (!v.isString() || !version.match(v.toString()).hasMatch()) {
            problems->append({path, 0,
                              QStringLiteral("\"%1\" must be a text of dotted digits such as "
                                             "\"1.0.0\"")
                                  .arg(QLatin1String(name))});
            ok = false;
        }
    }
    // The app reads only the text "true"; a JSON true would silently force nothing.
    const QJsonValue force = o.value(u"isForceUpdate");
    if (!force.isString() || (force.toString() != u"true" && force.toString() != u"false")) {
        problems->append(
            {path, 0, QStringLiteral("\"isForceUpdate\" must be the text \"true\" or \"false\"")});
        ok = false;
    }
    return ok;
}

bool ServerFiles::prepareAd(const QString &dir, const QString &baseUrl,
                            QList<SourceProblem> *problems)
{
    const QString path = QDir(dir).filePath(QStringLiteral("ad_contents.xml"));
    QByteArray raw;
    if (!readAll(path, &raw, problems))
        return false;
    QString text = QString::fromUtf8(raw);
    // Replaced before parsing, so the checks below see the final addresses. The escaping keeps an
    // "&" in the base URL from breaking the XML; the parser turns it back when the fields are
    // read.
    text.replace(BASE_URL_MARK, xmlEscaped(baseUrl));
    _ad = text.toUtf8();

    // The first app element of the root counts; the app reads its text children.
    QXmlStreamReader xml(_ad);
    QHash<QString, QString> fields;
    int depth = 0;
    bool inApp = false;
    bool done = false;
    QString current;
    // Depth 1 is the root, 2 the app element and 3 its fields; text nested deeper is ignored. The
    // loop ends at the closing tag of the first app, so nothing after it is parsed.
    while (!xml.atEnd() && !done) {
        switch (xml.readNext()) {
        case QXmlStreamReader::StartElement:
            ++depth;
            if (depth == 2 && xml.name() == u"app")
                inApp = true;
            else if (inApp && depth == 3)
                current = xml.name().toString();
            break;
        case QXmlStreamReader::Characters:
            // The reader may hand over one text in several pieces, so they are appended. A field
            // that occurs twice ends up with both texts joined.
            if (inApp && depth == 3)
                fields[current] += xml.text().toString();
            break;
        case QXmlStreamReader::EndElement:
            if (inApp && depth == 2)
                done = true;
            --depth;
            break;
        default:
            break;
        }
    }
    if (xml.hasError() && !done) {
        problems->append({path, int(xml.lineNumber()),
                          QStringLiteral("not valid XML: %1").arg(xml.errorString())});
        return false;
    }
    if (!done) {
        problems->append({path, 0, QStringLiteral("no <app> element under the root")});
        return false;
    }
    bool ok = true;
    for (const char *name : {"id", "load", "imgurl", "market_url_ios", "market_url_and"}) {
        // A field of spaces alone counts as lacking.
        if (fields.value(QLatin1String(name)).trimmed().isEmpty()) {
            problems->append(
                {path, 0, QStringLiteral("<app> lacks <%1>").arg(QLatin1String(name))});
            ok = false;
        }
    }
    bool idOk = false;
    fields.value(QStringLiteral("id")).trimmed().toLongLong(&idOk);
    // Asked only when no field is lacking: an empty id fails the conversion too and would be
    // reported twice.
    if (ok && !idOk) {
        problems->append({path, 0, QStringLiteral("<id> must be a whole number")});
        ok = false;
    }
    for (const char *name : {"imgurl", "market_url_ios", "market_url_and"}) {
        const QString url = fields.value(QLatin1String(name)).trimmed();
        // Empty fields were reported above. The Android store's own scheme is let through here
        // because isWebUrl() takes only http and https.
        if (!url.isEmpty() && !isWebUrl(url) && !url.startsWith(QLatin1String("market://"))) {
            problems->append(
                {path, 0, QStringLiteral("<%1> is not a URL: %2").arg(QLatin1String(name), url)});
            ok = false;
        }
    }

    // A picture under the base URL is built from ad/<name>.svg (or copied from
    // ad/<name>.png); one elsewhere is not ours to make.
    _pictureSource.clear();
    // Clears what an earlier prepare() left, or write() could still make a picture the promotion
    // no longer uses.
    _picturePath.clear();
    const QString img = fields.value(QStringLiteral("imgurl")).trimmed();
    if (img.startsWith(baseUrl)) {
        // The rest after the base URL must begin with "ad/", so the base URL has to end in a
        // slash. The name allows no dot or slash, which keeps the picture directly in ad/.
        static const QRegularExpression name(QStringLiteral("^ad/([A-Za-z0-9_-]+)\\.png$"));
        const QString rel = img.mid(baseUrl.size());
        const auto m = name.match(rel);
        if (!m.hasMatch()) {
            problems->append({path, 0,
                              QStringLiteral("<imgurl> must name ad/<name>.png under the "
                                             "base URL, not %1")
                                  .arg(rel)});
            return false;
        }
        const QDir source(dir);
        // The SVG is tried first and wins when both exist.
        for (const QString &ext : {QStringLiteral(".svg"), QStringLiteral(".png")}) {
            if (QFileInfo::exists(source.filePath(m.captured(1) + ext))) {
                _pictureSource = source.filePath(m.captured(1) + ext);
                break;
            }
        }
        if (_pictureSource.isEmpty()) {
            problems->append({path, 0,
                              QStringLiteral("no picture source %1.svg or %1.png in %2")
                                  .arg(m.captured(1), dir)});
            return false;
        }
        _picturePath = rel;
    }
    return ok;
}

bool ServerFiles::write(const QString &outDir, BuildState *state, Counts *counts,
                        QString *error) const
{
    // The app drops its cached texts and sounds when this changes.
    QJsonObject settings = QJsonDocument::fromJson(_settings).object();
    // Inserted before the settings are hashed, so a changed digest alone is enough to have the
    // file written again.
    settings.insert(QStringLiteral("contentVersion"),
                    state
                        ->contentDigest({QStringLiteral("txt"), QStringLiteral("word"),
                                         QStringLiteral("nag"), QStringLiteral("sen")})
                        .left(16));
    const QByteArray stamped = QJsonDocument(settings).toJson(QJsonDocument::Compact);
    if (!writeFile(outDir, SETTINGS_PATH, stamped, state, counts, error) ||
        !writeFile(outDir, AD_PATH, _ad, state, counts, error))
        return false;
    if (_pictureSource.isEmpty())
        return true;

    QFile f(_pictureSource);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(_pictureSource, f.errorString());
        return false;
    }
    const QByteArray source = f.readAll();
    const bool svg = _pictureSource.endsWith(QLatin1String(".svg"));
    // Everything the picture depends on goes in, including the running Qt version, whose renderer
    // may draw differently. Base64 carries the source's bytes through a QString without loss.
    const QString hash = BuildState::digest(
        {QStringLiteral("picture"), QString::number(RENDER_VERSION), QString::number(PICTURE_WIDTH),
         QString::fromLatin1(qVersion()), QString::fromLatin1(source.toBase64())});
    const QString target = QDir(outDir).filePath(_picturePath);
    // The hash alone is not enough: a picture deleted from the output has to be made again.
    if (state->hashOf(_picturePath) == hash && QFileInfo::exists(target)) {
        ++counts->kept;
        return true;
    }
    const QByteArray png = svg ? renderSvg(_pictureSource, error) : source;
    // renderSvg() signals failure by returning no bytes, with the error already set.
    if (png.isEmpty())
        return false;
    // With the old hash gone, a write that fails leaves no record, and the next build tries again.
    state->forget(_picturePath);
    // writeFile() counts what it writes; its count is dropped so that the picture adds only the
    // one below.
    ServerFiles::Counts ignored;
    // writeFile would compare the PNG's own hash; record the source's instead.
    if (!writeFile(outDir, _picturePath, png, state, &ignored, error))
        return false;
    state->setHash(_picturePath, hash);
    ++counts->made;
    return true;
}

bool ServerFiles::writeFile(const QString &outDir, const QString &relativePath,
                            const QByteArray &data, BuildState *state, Counts *counts,
                            QString *error) const
{
    // The path is hashed with the bytes, so equal contents at two paths get different hashes.
    const QString hash = BuildState::digest({relativePath, QString::fromLatin1(data.toBase64())});
    const QString target = QDir(outDir).filePath(relativePath);
    if (state->hashOf(relativePath) == hash && QFileInfo::exists(target)) {
        ++counts->kept;
        return true;
    }
    if (!QDir().mkpath(QFileInfo(target).path())) {
        *error = QStringLiteral("cannot make the folder of %1").arg(target);
        return false;
    }
    QSaveFile out(target);
    // QSaveFile writes to a temporary file and puts it in place on commit, so a failure at any of
    // these steps leaves the old file as it was.
    if (!out.open(QIODevice::WriteOnly) || out.write(data) != data.size() || !out.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(target, out.errorString());
        return false;
    }
    // Recorded only after the commit; earlier, a failed write could pass for an up-to-date file in
    // the next build.
    state->setHash(relativePath, hash);
    ++counts->made;
    return true;
}
