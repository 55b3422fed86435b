#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Renders one SVG to a PNG and tells whether an earlier PNG is still current. The PNG
// carries a key (source and pixel size) so that a changed size also re-renders.
class SvgRasterizer
{
public:
    // source: the SVG as the manifest names it.
    static QString signature(const QString &source, QSize pixels);
    static bool isUpToDate(const QString &pngPath, const QString &svgPath, const QString &key);

    // Returns a null image and sets *error when the SVG cannot be read or drawn.
    static QImage render(const QString &svgPath, QSize pixels, QString *error,
                         QString *warning = nullptr);
    // quality: Qt's PNG setting, -1 for its default (higher is faster and larger).
    static bool writePng(const QImage &image, const QString &pngPath, const QString &key,
                         QString *error, int quality = -1);

    static inline const QString KEY = QStringLiteral("assetbuild");
};
