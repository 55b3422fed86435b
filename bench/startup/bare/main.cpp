// The yardstick for the app's start: a window that imports the same Qt modules
// and shows one rectangle. Prints "first-frame <ms since process start>" to
// stderr at its first swapped frame and quits.
#include <QFile>
#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <atomic>
#include <cstdio>
#include <ctime>
#include <unistd.h>

namespace {

// The same clock as the app's report: field 22 of /proc/self/stat.
double msSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - fields.at(19).toDouble() * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QQmlApplicationEngine engine;
    engine.load(QUrl(QStringLiteral("qrc:/BareStartup/bare/Main.qml")));
    if (engine.rootObjects().isEmpty())
        return 1;
    auto *window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window)
        return 1;
    std::atomic<bool> reported{false};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, &app,
        [&reported, &app] {
            if (reported.exchange(true))
                return;
            const double ms = msSinceProcessStart();
            QMetaObject::invokeMethod(
                &app,
                [ms] {
                    std::fprintf(stderr, "first-frame %.1f\n", ms);
                    std::fflush(stderr);
                    QCoreApplication::quit();
                },
                Qt::QueuedConnection);
        },
        Qt::DirectConnection);
    return QGuiApplication::exec();
}
