// The floor the idle room is compared with: a bare Qt Quick window that loads
// the QML file it is given (bench/idle/floor/*.qml) and does nothing else.
#include <QGuiApplication>
#include <QImage>
#include <QQmlApplicationEngine>
#include <QQuickImageProvider>
#include <QUrl>

namespace {

// image://opaque/<file>: the picture without its alpha channel, scaled to the
// size asked for.
class OpaqueProvider : public QQuickImageProvider
{
public:
    OpaqueProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString &id, QSize *size, const QSize &requested) override
    {
        QImage image(id);
        if (requested.isValid() && !requested.isEmpty())
            image = image.scaled(requested, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        image = image.convertToFormat(QImage::Format_RGB32);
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
    if (args.size() < 2) {
        qCritical("usage: vembrik-idle-floor <file.qml> [picture folder]");
        return 2;
    }
    QQmlApplicationEngine engine;
    engine.addImageProvider(QStringLiteral("opaque"), new OpaqueProvider);
    engine.setInitialProperties(
        {{QStringLiteral("pictures"),
          args.size() > 2 ? QUrl::fromLocalFile(args.at(2) + QLatin1Char('/')) : QUrl()}});
    engine.load(QUrl::fromLocalFile(args.at(1)));
    return engine.rootObjects().isEmpty() ? 1 : app.exec();
}
