// The yardstick for the app's start: a window that imports the same Qt modules,
// makes a media player and shows a text in the app's font. Prints
// "first-frame <ms since the launcher's stamp>" to stderr at its first swapped
// frame, and quits then when VEMBRIK_QUIT_AFTER_FIRST_FRAME is set (a screen
// read from outside needs the window to stay).
#include <QFontDatabase>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQmlContext>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <ctime>

namespace {

// The same clock as the app's report: CLOCK_MONOTONIC against VEMBRIK_LAUNCH_NS.
double msSinceLaunch()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double nowNs = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    return (nowNs - qEnvironmentVariable("VEMBRIK_LAUNCH_NS").toDouble()) / 1e6;
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The app registers its embedded fonts before its engine loads.
    const QString font = qEnvironmentVariable("VEMBRIK_BARE_FONT");
    if (!font.isEmpty())
        QFontDatabase::addApplicationFont(font);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/BareStartup/bare/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    std::atomic<bool> reported{false};
    const bool quit = !qEnvironmentVariableIsEmpty("VEMBRIK_QUIT_AFTER_FIRST_FRAME");
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&reported, &app, quit] {
            if (reported.exchange(true))
                return;
            const double ms = msSinceLaunch();
            QMetaObject::invokeMethod(
                &app,
                [ms, quit] {
                    std::fprintf(stderr, "first-frame %.1f\n", ms);
                    std::fflush(stderr);
                    if (quit)
                        QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return QGuiApplication::exec();
}
