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
    if (IntroMovie *movie = _entry.introMovie())
        connect(movie, &IntroMovie::ended, this, [this] { print("movie-end", msSinceLaunch()); });

    // What a frame shows is what was synchronised into it: the scene is read
    // at the sync (the UI thread waits then), reported when that frame swaps.
    connect(
        window, &QQuickWindow::beforeSynchronizing, this, [this] { inspectScene(); },
        Qt::DirectConnection);
    connect(
        window, &QQuickWindow::frameSwapped, this,
        [this] {
            const double ms = msSinceLaunch();
            if (_roomSynced && !_roomFrame.exchange(true)) {
                QMetaObject::invokeMethod(
                    this, [this, ms] { print("room-frame", ms); }, Qt::QueuedConnection);
            }
            if (_shownSynced && !_shownFrame.exchange(true)) {
                QMetaObject::invokeMethod(
                    this, [this, ms] { reportShown(ms); }, Qt::QueuedConnection);
            }
        },
        Qt::DirectConnection);
}

// Called while the UI thread waits for the sync: its items may be read.
void FirstFrameReporter::inspectScene()
{
    if (!_studyRoomShown || _shownSynced)
        return;
    // Items declared in the window are the window's children, not its content item's.
    if (!_room)
        _room = _window->findChild<QQuickItem *>(MainScreen::STUDY_ROOM_SCREEN);
    if (!_room)
        return;
    // The room's first pixels: it is fading in, no longer at opacity 0.
    if (_room->isVisible() && _room->opacity() > 0)
        _roomSynced = true;
    // Shown: opaque, the splash gone, and the set strip faded in and touchable.
    auto *strip = _room->findChild<QQuickItem *>(QStringLiteral("setStrip"));
    if (_room->opacity() >= 1 && strip && strip->opacity() >= 1 && strip->isEnabled() &&
        _root->touchable() && !_root->splashVisible())
        _shownSynced = true;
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

void FirstFrameReporter::reportShown(double ms)
{
    print("room-shown", ms);
    if (!qEnvironmentVariableIsEmpty("VEMBRIK_QUIT_AFTER_FIRST_FRAME"))
        QCoreApplication::quit();
}

void FirstFrameReporter::print(const char *what, double ms)
{
    std::fprintf(stderr, "%s %.1f\n", what, ms);
    std::fflush(stderr);
}
