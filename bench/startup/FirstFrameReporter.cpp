#include "FirstFrameReporter.h"

#include "Root.h"
#include "view/screens/MainScreen.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickWindow>
#include <cstdio>

#ifdef Q_OS_LINUX
#include <ctime>
#include <unistd.h>
#endif

namespace {

bool envSet(const char *name)
{
    return !qEnvironmentVariableIsEmpty(name);
}

} // namespace

void FirstFrameReporter::installIfAsked(QQuickWindow *window, Root *root)
{
    if (!window || !root || !envSet("VEMBRIK_REPORT_FIRST_FRAME"))
        return;
    new FirstFrameReporter(window, root);
}

double FirstFrameReporter::msSinceProcessStart()
{
#ifdef Q_OS_LINUX
    // Field 22 of /proc/self/stat: the start in clock ticks since boot. The
    // name before it may hold spaces and parentheses, so count from the last ')'.
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    const int close = line.lastIndexOf(')');
    if (close < 0)
        return -1;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // Fields after the name start at field 3.
    if (fields.size() < 20)
        return -1;
    bool ok = false;
    const double startTicks = fields.at(19).toDouble(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now{};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return -1;
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - startTicks * 1000.0 / double(ticksPerSecond);
#else
    return -1;
#endif
}

FirstFrameReporter::FirstFrameReporter(QQuickWindow *window, Root *root)
    : QObject(window), _quit(envSet("VEMBRIK_QUIT_AFTER_FIRST_FRAME"))
{
    if (root->navigator())
        watchNavigator(root);
    connect(root, &Root::navigatorChanged, this, [this, root] { watchNavigator(root); });

    // A frame shows the study room only when its scene was synchronised after
    // the screen was pushed; the render thread may be swapping an older one.
    connect(
        window, &QQuickWindow::beforeSynchronizing, this,
        [this] {
            if (_studyRoomShown)
                _synced = true;
        },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            if (!_synced || _reported.exchange(true))
                return;
            const double ms = msSinceProcessStart();
            QMetaObject::invokeMethod(
                this, [this, ms] { report(ms); }, Qt::QueuedConnection);
        },
        Qt::DirectConnection);
}

void FirstFrameReporter::watchNavigator(Root *root)
{
    MainScreen *nav = root->navigator();
    if (!nav)
        return;
    connect(nav, &MainScreen::screenChanged, this, [this](const QString &id) {
        if (id == MainScreen::STUDY_ROOM_SCREEN)
            _studyRoomShown = true;
    });
}

void FirstFrameReporter::report(double ms)
{
    std::fprintf(stderr, "first-frame %.1f\n", ms);
    std::fflush(stderr);
    if (_quit)
        QCoreApplication::quit();
}
