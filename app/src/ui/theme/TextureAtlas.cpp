/*
 * Reads a sheet's frame list into a map from name to rectangle and cuts frames from the sheet's
 * image on demand. The list and the image arrive separately, through parse() and setImage(), so a
 * frame is checked against the image only when texture() cuts it. An unusable frame entry is
 * skipped, while broken XML or a missing root element empties the map and makes parse() return
 * false.
 */
#include "theme/TextureAtlas.h"

#include <QXmlStreamReader>
#include <algorithm>
#include <optional>

namespace {

// x, y, width and height as whole numbers whose far edges still fit an int;
// QRect would overflow on anything larger.
std::optional<QRect> frameRect(const QXmlStreamAttributes &attrs)
{
    qint64 v[4];
    const char *const keys[4] = {"x", "y", "width", "height"};
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        v[i] = attrs.value(QLatin1String(keys[i])).toLongLong(&ok);
        // A missing or non-numeric attribute leaves ok false and refuses the frame.
        if (!ok || v[i] < 0 || v[i] > TextureAtlas::MAX_EXTENT)
            return std::nullopt;
    }
    // The sums are 64-bit: x 65000 with width 600 ends at 65600, past 65536, and is refused.
    if (v[2] == 0 || v[3] == 0 || v[0] + v[2] > TextureAtlas::MAX_EXTENT ||
        v[1] + v[3] > TextureAtlas::MAX_EXTENT)
        return std::nullopt;
    return QRect(int(v[0]), int(v[1]), int(v[2]), int(v[3]));
}

} // namespace

bool TextureAtlas::parse(const QByteArray &xml, qreal defaultScale, QString *error)
{
    _frames.clear();
    _scale = defaultScale;
    QXmlStreamReader reader(xml);
    bool sawRoot = false;
    while (!reader.atEnd()) {
        if (reader.readNext() != QXmlStreamReader::StartElement)
            continue;
        const auto attrs = reader.attributes();
        if (reader.name() == u"TextureAtlas") {
            sawRoot = true;
            _imagePath = attrs.value(QLatin1String("imagePath")).toString();
            bool ok = false;
            const double scale = attrs.value(QLatin1String("scale")).toDouble(&ok);
            // A missing, unreadable, zero or negative scale leaves defaultScale in force.
            if (ok && scale > 0)
                _scale = scale;
        } else if (reader.name() == u"SubTexture") {
            const QString name = attrs.value(QLatin1String("name")).toString();
            const std::optional<QRect> rect = frameRect(attrs);
            // A name listed twice keeps its last rectangle.
            if (!name.isEmpty() && rect)
                _frames.insert(name, *rect);
        }
    }
    if (reader.hasError() || !sawRoot) {
        if (error)
            *error = reader.hasError() ? reader.errorString()
                                       : QStringLiteral("no TextureAtlas element");
        // Drops the frames read before the error, so a failed parse leaves no partial list.
        _frames.clear();
        return false;
    }
    return true;
}

QStringList TextureAtlas::names() const
{
    QStringList list = _frames.keys();
    // QHash keeps no order; sorting makes the result the same on each call.
    std::sort(list.begin(), list.end());
    return list;
}

QImage TextureAtlas::texture(const QString &name) const
{
    const auto it = _frames.constFind(name);
    // Before setImage() the image's rectangle is empty and contains no frame, so this also covers
    // a missing image.
    if (it == _frames.constEnd() || !_image.rect().contains(*it))
        return {};
    QImage frame = _image.copy(*it);
    frame.setDevicePixelRatio(_scale);
    return frame;
}
