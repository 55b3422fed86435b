/*
 * Paints the splash straight from embedded images, with sizes worked out anew from the window at
 * each paint; an image that is not there is skipped.
 */
#include "view/fx/FirstSplash.h"

#include "theme/EmbedAssets.h"

#include <QPainter>

FirstSplash::FirstSplash(double ratio) : _ratio(ratio) {}

void FirstSplash::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QSizeF screen = size();
    if (const QImage *bg = EmbedAssets::getTexture(EmbedAssets::BACKGROUND)) {
        // Stretched to the screen height, centred across.
        const double h = screen.height();
        // Keeps the proportions: a 1000 x 2000 image on a screen 800 high becomes 400 wide. qMax
        // guards against dividing by a zero height.
        const double w = bg->width() * h / qMax(1, bg->height());
        p.drawImage(QRectF((screen.width() - w) / 2, 0, w, h), *bg);
    }
    // The logos at 80% of the design scale.
    const double scale = _ratio * 0.8;
    auto drawLogo = [&](const QString &key, double centreY) {
        const QImage *logo = EmbedAssets::getTexture(key);
        if (!logo)
            return;
        // At a ratio of 1.5 the scale is 1.2, so a logo 100 units wide is drawn 120 wide.
        const QSizeF s = logo->deviceIndependentSize() * scale;
        p.drawImage(QRectF((screen.width() - s.width()) / 2, centreY - s.height() / 2, s.width(),
                           s.height()),
                    *logo);
    };
    drawLogo(EmbedAssets::LOGO_CENTER, screen.height() * 0.36);
    drawLogo(EmbedAssets::LOGO_PLENDIX, screen.height() * 0.9);
}
