#include "theme/TextureAtlas.h"

#include <QXmlStreamReader>
#include <algorithm>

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
            if (ok && scale > 0)
                _scale = scale;
        } else if (reader.name() == u"SubTexture") {
            const QString name = attrs.value(QLatin1String("name")).toString();
            const QRect rect(attrs.value(QLatin1String("x")).toInt(),
                             attrs.value(QLatin1String("y")).toInt(),
                             attrs.value(QLatin1String("width")).toInt(),
                             attrs.value(QLatin1String("height")).toInt());
            if (!name.isEmpty() && rect.isValid())
                _frames.insert(name, rect);
        }
    }
    if (reader.hasError() || !sawRoot) {
        if (error)
            *error = reader.hasError() ? reader.errorString()
                                       : QStringLiteral("no TextureAtlas element");
        _frames.clear();
        return false;
    }
    return true;
}

QStringList TextureAtlas::names() const
{
    QStringList list = _frames.keys();
    std::sort(list.begin(), list.end());
    return list;
}

QImage TextureAtlas::texture(const QString &name) const
{
    const auto it = _frames.constFind(name);
    if (it == _frames.constEnd() || !_image.rect().contains(*it))
        return {};
    QImage frame = _image.copy(*it);
    frame.setDevicePixelRatio(_scale);
    return frame;
}
