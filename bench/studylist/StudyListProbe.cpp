/*
 * Times two visits to the first set's list as a chain of timers and signals. Polling for the study
 * room leads to a press, then to the list's rows, its ready state and the next swapped frame. The
 * first visit goes back and starts polling again; the second reads the stored texts and ends the
 * app. The visit number picks the printed names, and one clock, restarted at each press, serves
 * all the times of a visit.
 */
#include "StudyListProbe.h"

#include "../probe/ProbeItems.h"

#include "Root.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "net/StoragePath.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/StudyListModel.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyListScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QCoreApplication>
#include <QFile>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

#include <cstdio>

namespace {

constexpr int SETTLE_MS = 1000;
// One limit for both visits together, as the timer is started once in the constructor.
constexpr int GIVE_UP_MS = 60000;

} // namespace

using ProbeItems::currentBackend;
using ProbeItems::findNamed;

// The probe is a child of root, which deletes it; no pointer is kept here. Without a window or a
// root, no probe starts.
void StudyListProbe::install(QQuickWindow *window, Root *root)
{
    if (window && root)
        new StudyListProbe(window, root);
}

StudyListProbe::StudyListProbe(QQuickWindow *window, QObject *parent)
    : QObject(parent), _window(window)
{
    QTimer::singleShot(GIVE_UP_MS, this, [this] {
        std::fprintf(stderr, "probe: gave up\n");
        finish(2);
    });
    waitForRoom();
}

// Each call arms a single 50 ms timer, and a failed check arms the next. The view is looked up
// afresh every time, and both the navigator's screen ID and the backend on show must agree that
// this is the room.
void StudyListProbe::waitForRoom()
{
    QTimer::singleShot(50, this, [this] {
        MainScreen *nav = MainScreen::instance();
        _navigatorView = findNamed(_window->contentItem(), QStringLiteral("navigatorView"));
        if (!nav || nav->curScreenID() != MainScreen::STUDY_ROOM_SCREEN ||
            !qobject_cast<StudyRoomScreen *>(currentBackend(_navigatorView))) {
            waitForRoom();
            return;
        }
        // Let the room's transition, strip fade and month queries finish.
        QTimer::singleShot(SETTLE_MS, this, &StudyListProbe::pressSet);
    });
}

void StudyListProbe::pressSet()
{
    // The room may have changed during the settling delay, so it is checked again. Going back to
    // polling leaves the visit uncounted, which keeps the "cached-" names for the second real
    // press.
    auto *room = qobject_cast<StudyRoomScreen *>(currentBackend(_navigatorView));
    if (!room || room->setItems().size() < 4) {
        waitForRoom();
        return;
    }
    ++_visit;
    // Whatever card the room opened lies over it; the learner closes it first.
    PopUpManager::instance()->removeAll();
    // Started after the pop-ups are closed, so that their removal is not timed.
    _clock.start();
    room->pressSet(room->setItems().first());
    onScreen();
}

// Runs straight after the press, so the list must already be the current backend by then;
// otherwise the run ends with code 3.
void StudyListProbe::onScreen()
{
    _list = qobject_cast<StudyListScreen *>(currentBackend(_navigatorView));
    report(_visit == 1 ? "built" : "cached-built", double(_clock.nsecsElapsed()) / 1e6);
    if (!_list) {
        report("no list shown", -1);
        finish(3);
        return;
    }
    // Rows or readiness may already be there, in which case no signal would follow; each is
    // therefore checked before connecting.
    StudyListModel *rows = _list->rows();
    if (rows->rowCount() > 0)
        report(_visit == 1 ? "first-row" : "cached-first-row", double(_clock.nsecsElapsed()) / 1e6);
    else
        connect(rows, &QAbstractItemModel::rowsInserted, this, [this] {
            if (_list && _list->rows()->rowCount() == 1)
                report(_visit == 1 ? "first-row" : "cached-first-row",
                       double(_clock.nsecsElapsed()) / 1e6);
        });
    if (_list->ready())
        onReady();
    else
        connect(_list, &StudyListScreen::readyChanged, this, &StudyListProbe::onReady);
}

void StudyListProbe::onReady()
{
    // readyChanged can also announce a list that is not ready; the connection then stays for the
    // next change.
    if (!_list || !_list->ready())
        return;
    // Ends this visit's connections, so that later changes to the list or its rows report nothing
    // more.
    disconnect(_list, nullptr, this, nullptr);
    disconnect(_list->rows(), nullptr, this, nullptr);
    report(_visit == 1 ? "all-rows" : "cached-all-rows", double(_clock.nsecsElapsed()) / 1e6);
    // The frame that shows the whole list.
    _window->update();
    // Queued, because frameSwapped may come from the render thread while the probe's work belongs
    // on its own.
    connect(
        _window, &QQuickWindow::frameSwapped, this,
        [this] {
            // Makes the connection serve one frame; otherwise each later swap would report and
            // move on again.
            disconnect(_window, &QQuickWindow::frameSwapped, this, nullptr);
            report(_visit == 1 ? "drawn" : "cached-drawn", double(_clock.nsecsElapsed()) / 1e6);
            if (_visit == 1) {
                _list->backKey();
                waitForRoom();
            } else {
                readStoredTexts();
                finish(0);
            }
        },
        Qt::QueuedConnection);
}

// Ten words with two texts each give the twenty paths. They are built before the clock starts, so
// only opening, reading and decoding are timed. An unreadable file ends the reading without a
// total, but the run still finishes with code 0.
void StudyListProbe::readStoredTexts()
{
    QList<QString> paths;
    for (int k = 0; k < 10; ++k) {
        const int idx = StudyData::wordIndex(0, 0, k);
        paths << ContentPaths::nagTextPath(idx) << ContentPaths::senTextPath(idx);
    }
    QElapsedTimer clock;
    clock.start();
    qsizetype bytes = 0;
    for (const QString &path : paths) {
        QFile file(StoragePath::absolute(path));
        if (!file.open(QIODevice::ReadOnly)) {
            report("unreadable stored text", -1);
            return;
        }
        // Adds UTF-16 units of the decoded text, not file bytes: an "é" stored as two bytes adds
        // 1.
        bytes += QString::fromUtf8(file.readAll()).size();
    }
    report("read-twenty", double(clock.nsecsElapsed()) / 1e6);
    std::fprintf(stderr, "characters %lld\n", static_cast<long long>(bytes));
}

void StudyListProbe::report(const char *name, double ms)
{
    std::fprintf(stderr, "%s %.3f\n", name, ms);
}

// Only asks the event loop to end, so the caller still runs on to its return.
void StudyListProbe::finish(int code)
{
    std::fflush(stderr);
    QCoreApplication::exit(code);
}
