#include "FirstFrameReporter.h"

#include "Root.h"
#include "VembrikEnglish.h"
#include "view/fx/IntroMovie.h"
#include "view/screens/MainScreen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>
#include <cstdio>
#include <ctime>

namespace {

// Paint events of the first splash: the window paints (and flushes) here, so
// the report comes right after its first frame, not at the next loop turn.
class PaintWatcher : public QObject
{
public:
    PaintWatcher(QObject *parent, std::function<void()> painted)
        : QObject(parent), _painted(std::move(painted))
    {}

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::Paint || !_painted)
            return false;
        watched->removeEventFilter(this);
        watched->event(event);
        std::exchange(_painted, nullptr)();
        return true;
    }

private:
    std::function<void()> _painted;
};

} // namespace

void FirstFrameReporter::attach(VembrikEnglish &entry)
{
    if (msSinceLaunch() < 0)
        return;
    new FirstFrameReporter(entry);
}

double FirstFrameReporter::msSinceLaunch()
{
    bool ok = false;
    const qint64 launch = qEnvironmentVariable("VEMBRIK_LAUNCH_NS").toLongLong(&ok);
    if (!ok)
        return -1;
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    const double nowNs = double(now.tv_sec) * 1e9 + double(now.tv_nsec);
    return (nowNs - double(launch)) / 1e6;
}

FirstFrameReporter::FirstFrameReporter(VembrikEnglish &entry) : QObject(&entry), _entry(entry)
{
    connect(&entry, &VembrikEnglish::firstSplashCreated, this,
            [this](QWindow *window) { watchSplash(window); });
    connect(&entry, &VembrikEnglish::windowCreated, this,
            [this](QQuickWindow *window, Root *root) { watchWindow(window, root); });
    connect(&entry, &VembrikEnglish::rootStarted, this,
            [this] { print("wait-end", msSinceLaunch()); });
}

void FirstFrameReporter::watchSplash(QWindow *window)
{
    window->installEventFilter(new PaintWatcher(this, [this] {
        if (!_splashReported) {
            _splashReported = true;
            print("splash-frame", msSinceLaunch());
        }
    }));
}

void FirstFrameReporter::watchWindow(QQuickWindow *window, Root *root)
{
    _window = window;
    _root = root;
    if (root->navigator())
        watchNavigator(root);
    connect(root, &Root::navigatorChanged, this, [this, root] { watchNavigator(root); });
    if (!qEnvironmentVariableIsEmpty("VEMBRIK_SKIP_MOVIE")) {
        connect(root, &Root::startFinished, this, [this] {
            if (IntroMovie *movie = _entry.introMovie())
                movie->end();
        });
    }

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
            if (!_synced)
                return;
            if (!_roomFrame.exchange(true)) {
                const double ms = msSinceLaunch();
                QMetaObject::invokeMethod(
                    this, [this, ms] { print("room-frame", ms); }, Qt::QueuedConnection);
            }
            QMetaObject::invokeMethod(this, &FirstFrameReporter::checkShown, Qt::QueuedConnection);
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

// After a frame: is the room opaque and does it take touches?
void FirstFrameReporter::checkShown()
{
    if (_done || !_window || !_root)
        return;
    // Items declared in the window are the window's children, not its content item's.
    auto *room = _window->findChild<QQuickItem *>(MainScreen::STUDY_ROOM_SCREEN);
    if (!room || room->opacity() < 1 || !_root->touchable() || _root->splashVisible())
        return;
    _done = true;
    print("room-shown", msSinceLaunch());
    if (!qEnvironmentVariableIsEmpty("VEMBRIK_QUIT_AFTER_FIRST_FRAME"))
        QCoreApplication::quit();
}

void FirstFrameReporter::print(const char *what, double ms)
{
    std::fprintf(stderr, "%s %.1f\n", what, ms);
    std::fflush(stderr);
}
