// The floor a page turn is compared with: a bare Qt Quick window sliding
// pictures of cards the way the pager slides its cards, its frames stamped as
// the app's are.
#include "SlideFloor.h"

#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlApplicationEngine>
#include <QQuickImageProvider>
#include <QQuickWindow>
#include <QUrl>

namespace {

// image://card/<n>: a white card as tall as the pager's text area, with a few
// lines of text, on a transparent page.
class CardProvider : public QQuickImageProvider
{
public:
    CardProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &) override
    {
        QImage image(640, 1053, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0xEB, 0xDC, 0xCB), 2));
        p.setBrush(Qt::white);
        p.drawRoundedRect(QRectF(24, 10, 592, 900), 24, 24);
        p.setPen(Qt::black);
        QFont font = p.font();
        font.setPixelSize(56);
        p.setFont(font);
        p.drawText(QPointF(52, 100),
                   id == QLatin1String("0") ? QStringLiteral("apple") : QStringLiteral("banana"));
        font.setPixelSize(26);
        p.setFont(font);
        for (int line = 0; line < 20; ++line)
            p.drawText(QPointF(52, 200 + line * 34),
                       QStringLiteral("A line of the tutor's words, %1.").arg(line + 1));
        p.end();
        if (size)
            *size = image.size();
        return image;
    }
};

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3) {
        qCritical("usage: vembrik-pageturn-floor <slide.qml> <picture folder>");
        return 2;
    }
    QQmlApplicationEngine engine;
    engine.addImageProvider(QStringLiteral("card"), new CardProvider);
    engine.setInitialProperties(
        {{QStringLiteral("pictures"), QUrl::fromLocalFile(args.at(2) + QLatin1Char('/'))}});
    engine.load(QUrl::fromLocalFile(args.at(1)));
    auto *window = engine.rootObjects().isEmpty()
                       ? nullptr
                       : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    SlideFloor floor(window);
    return app.exec();
}
