#include "PageTurnProbe.h"

#include "../probe/ProbeItems.h"
#include "PagerDrag.h"
#include "SlideFrames.h"

#include "Root.h"
#include "view/container/PopUpManager.h"
#include "view/fx/PlayDock.h"
#include "view/renderer/StudyItemPageModel.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyItemScreen.h"
#include "view/screens/StudyListScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace {

constexpr int SETTLE_MS = 1000;
constexpr int GIVE_UP_MS = 180000;
// How long the frames after the rest are kept: the new card fades in.
constexpr int REVEAL_MS = 700;
constexpr int PLAYALL_REVEAL_MS = 1500;
// Where in the slide play is pressed, in turn.
constexpr int PLAY_OFFSETS_MS[] = {0, 60, 120, 180, 240};

int envInt(const char *name, int fallback)
{
    bool ok = false;
    const int v = qEnvironmentVariableIntValue(name, &ok);
    return ok ? v : fallback;
}

// How the pages are turned: as the arrow key does, by a drag, or by the
// dock playing the set through.
QByteArray mode()
{
    const QByteArray m = qgetenv("PAGETURN_MODE");
    return m.isEmpty() ? QByteArrayLiteral("key") : m;
}

qint64 monotonicNs()
{
    return SlideFrames::nowNs();
}

} // namespace

using ProbeItems::currentBackend;
using ProbeItems::findNamed;

void PageTurnProbe::install(QQuickWindow *window, Root *root)
{
    if (window && root)
        new PageTurnProbe(window, root);
}

PageTurnProbe::PageTurnProbe(QQuickWindow *window, QObject *parent)
    : QObject(parent), _window(window), _frames(new SlideFrames(window))
{
    // With PAGETURN_STALLS=1, every wait of the UI thread's loop over 6 ms.
    if (envInt("PAGETURN_STALLS", 0)) {
        auto *tick = new QTimer(this);
        tick->setTimerType(Qt::PreciseTimer);
        tick->setInterval(1);
        connect(tick, &QTimer::timeout, this, [this] {
            const qint64 now = monotonicNs();
            if (_lastTickNs && now - _lastTickNs > 6000000)
                std::fprintf(stderr, "stall %lld %.2f\n", static_cast<long long>(_lastTickNs),
                             double(now - _lastTickNs) / 1e6);
            _lastTickNs = now;
        });
        tick->start();
    }
    QTimer::singleShot(GIVE_UP_MS, this, [this] {
        std::fprintf(stderr, "probe: gave up\n");
        finish(2);
    });
    waitForRoom();
}

void PageTurnProbe::waitForRoom()
{
    QTimer::singleShot(50, this, [this] {
        MainScreen *nav = MainScreen::instance();
        _navigatorView = findNamed(_window->contentItem(), QStringLiteral("navigatorView"));
        if (!nav || nav->curScreenID() != MainScreen::STUDY_ROOM_SCREEN ||
            !qobject_cast<StudyRoomScreen *>(currentBackend(_navigatorView))) {
            waitForRoom();
            return;
        }
        QTimer::singleShot(SETTLE_MS, this, &PageTurnProbe::pressSet);
    });
}

void PageTurnProbe::pressSet()
{
    auto *room = qobject_cast<StudyRoomScreen *>(currentBackend(_navigatorView));
    if (!room || room->setItems().isEmpty()) {
        waitForRoom();
        return;
    }
    PopUpManager::instance()->removeAll();
    room->pressSet(room->setItems().first());
    waitForList();
}

void PageTurnProbe::waitForList()
{
    QTimer::singleShot(50, this, [this] {
        auto *list = qobject_cast<StudyListScreen *>(currentBackend(_navigatorView));
        if (!list || !list->ready()) {
            waitForList();
            return;
        }
        // The rows' fade; then the first word, silent until play.
        QTimer::singleShot(SETTLE_MS, this, [this] {
            if (auto *l = qobject_cast<StudyListScreen *>(currentBackend(_navigatorView)))
                l->pressRow(0);
            waitForPager();
        });
    });
}

void PageTurnProbe::waitForPager()
{
    QTimer::singleShot(50, this, [this] {
        _pager = qobject_cast<StudyItemScreen *>(currentBackend(_navigatorView));
        _cards = findNamed(_window->contentItem(), QStringLiteral("cards"));
        if (!_pager || !_cards || !_pager->dock()) {
            waitForPager();
            return;
        }
        connect(_window, &QQuickWindow::afterAnimating, this, &PageTurnProbe::onAnimated);
        connect(_pager->dock(), &PlayDock::wordSoundAudible, this, [this] {
            if (_played && !_audibleNs)
                _audibleNs = monotonicNs();
        });
        connect(_pager->dock(), &PlayDock::mainSoundRequested, this, [this] {
            if (_played && !_mainNs)
                _mainNs = monotonicNs();
        });
        // The opening transition, the dock's slide and the first card's reveal.
        QTimer::singleShot(2500, this,
                           mode() == "playall" ? &PageTurnProbe::playAll : &PageTurnProbe::turn);
    });
}

void PageTurnProbe::turn()
{
    if (!_pager || !_pager->dock()) {
        finish(3);
        return;
    }
    // With PAGETURN_AHEAD_MS, play is pressed on the page at rest that long
    // before the turn: the word sound ends, and the main sound starts, while
    // the next page slides in.
    const bool drag = mode() == "drag";
    // A drag locks the dock: play can only be pressed before it.
    const int ahead = envInt("PAGETURN_PLAY", 1) ? envInt("PAGETURN_AHEAD_MS", drag ? 560 : 0) : 0;
    if (ahead > 0 && !_pressedAhead) {
        _pressedAhead = true;
        _audibleNs = 0;
        _mainNs = 0;
        // The main sound of the turn before plays on; stopped as a page
        // change would, so that the press plays the word.
        _pager->dock()->resetSound();
        _playNs = monotonicNs();
        _pager->dock()->pressPlay();
        _playCallMs = double(monotonicNs() - _playNs) / 1e6;
        _played = true;
        QTimer::singleShot(ahead, Qt::PreciseTimer, this, &PageTurnProbe::turn);
        return;
    }
    const int pages = _pager->pages()->rowCount();
    if (_pager->pageNum() + _direction < 0 || _pager->pageNum() + _direction >= pages)
        _direction = -_direction;
    _target = _pager->pageNum() + _direction;
    _endNs = 0;
    if (!_pressedAhead) {
        _played = false;
        _audibleNs = 0;
        _mainNs = 0;
    }
    _frames->clear();
    const int offset = PLAY_OFFSETS_MS[_turns % std::size(PLAY_OFFSETS_MS)];
    if (drag) {
        // From the finger's first move; the slide ends where the pager rests.
        _startNs = 0;
        _turnCallMs = 0;
        const int turnNumber = _turns;
        PagerDrag::start(_window, _cards, _direction, [this](long long ns) { _startNs = ns; });
        QTimer::singleShot(3000, this, [this, turnNumber] {
            if (_turns == turnNumber && !_endNs) {
                std::fprintf(stderr, "probe: the drag did not turn to page %d\n", _target);
                finish(4);
            }
        });
    } else {
        _startNs = monotonicNs();
        // As the arrow key does.
        _pager->turnPage(_direction);
        _turnCallMs = double(monotonicNs() - _startNs) / 1e6;
    }
    auto play = [this] {
        if (!_pager || !_pager->dock())
            return;
        _playNs = monotonicNs();
        // As the space key does: play on the page now on show.
        _pager->dock()->pressPlay();
        _playCallMs = double(monotonicNs() - _playNs) / 1e6;
        _played = true;
    };
    if (_pressedAhead) {
        _pressedAhead = false;
    } else if (!envInt("PAGETURN_PLAY", 1)) {
        // The floor: the same turns without a sound (a drag's start is
        // known only at its first move).
        _playNs = 0;
        _played = true;
    } else if (offset == 0) {
        play();
    } else {
        QTimer::singleShot(offset, Qt::PreciseTimer, this, play);
    }
}

void PageTurnProbe::playAll()
{
    if (!_pager || !_pager->dock()) {
        finish(3);
        return;
    }
    // The repeat button's first step: the whole set, a page after each card.
    _pager->dock()->pressRepeat();
    connect(_pager, &StudyItemScreen::pageNumChanged, this, &PageTurnProbe::autoTurned);
    _playNs = monotonicNs();
    _pager->dock()->pressPlay();
}

void PageTurnProbe::autoTurned()
{
    // The dock's turn sets the page before it asks the view to scroll there.
    if (!_pager || _pager->pageNum() == _target)
        return;
    _target = _pager->pageNum();
    _endNs = 0;
    _frames->clear();
    _startNs = monotonicNs();
    // The next card plays after the pause: measured from the turn.
    _playNs = _startNs;
    _played = true;
    _audibleNs = 0;
    _mainNs = 0;
    _turnCallMs = 0;
    _playCallMs = 0;
}

void PageTurnProbe::onAnimated()
{
    if (_target < 0 || _endNs || !_played || !_cards || !_startNs)
        return;
    if (!SlideFrames::atRest(_cards, _target))
        return;
    _endNs = monotonicNs();
    // The frames of the card's reveal after the page rests; playing
    // through, also the card's sound starting after the pause.
    QTimer::singleShot(mode() == "playall" ? PLAYALL_REVEAL_MS : REVEAL_MS, this,
                       &PageTurnProbe::report);
}

void PageTurnProbe::report()
{
    // From the key to the first frame, then frame to frame, up to the first
    // frame at rest.
    const SlideFrames::Intervals gaps = _frames->intervals(_startNs, _endNs);
    if (_turns == 0) {
        // For traces stamped by the wall clock (strace -tt).
        timespec wall{};
        clock_gettime(CLOCK_REALTIME, &wall);
        std::fprintf(stderr, "clocks monotonic-ns %lld realtime-ns %lld\n",
                     static_cast<long long>(monotonicNs()),
                     static_cast<long long>(qint64(wall.tv_sec) * 1000000000 + wall.tv_nsec));
    }
    std::fprintf(
        stderr,
        "slide %d to %d play-at %.1f slide-ms %.1f frames %lld longest %.1f "
        "turn-call %.2f play-call %.2f audible %.1f main-at %.1f start-ns %lld "
        "play-ns %lld end-ns %lld\n",
        _turns, _target, _playNs ? double(_playNs - _startNs) / 1e6 : 0.0,
        double(_endNs - _startNs) / 1e6, static_cast<long long>(gaps.slide.size()), gaps.longest(),
        _turnCallMs, _playCallMs, _audibleNs ? double(_audibleNs - _playNs) / 1e6 : -1.0,
        _mainNs ? double(_mainNs - _startNs) / 1e6 : -1.0, static_cast<long long>(_startNs),
        static_cast<long long>(_playNs), static_cast<long long>(_endNs));
    gaps.print();
    ++_turns;
    if (_turns >= envInt("PAGETURN_TURNS", 18)) {
        finish(0);
        return;
    }
    // Playing through, the dock turns the next page itself.
    if (mode() == "playall")
        return;
    _target = -1;
    QTimer::singleShot(std::max(100, envInt("PAGETURN_REST_MS", 1200) - REVEAL_MS), this,
                       &PageTurnProbe::turn);
}

void PageTurnProbe::finish(int code)
{
    std::fflush(stderr);
    QCoreApplication::exit(code);
}
