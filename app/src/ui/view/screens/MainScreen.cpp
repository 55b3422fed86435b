/*
 * Moves between screens by looking up the screen on show and the incoming signal in a fixed table;
 * dispatch() then pushes the id the route names or pops the current one. The history of ids is the
 * only state of a navigator, and its last entry is the screen on show. Both push() and pop()
 * change the history first and then emit screenChanged with the matching transition. initialize()
 * has to run before dispatch(): with an empty history the current id is empty and no route
 * matches.
 */
#include "view/screens/MainScreen.h"
#include "UiLog.h"

#include <QLoggingCategory>

namespace {

// Set by the constructor and cleared by the destructor, so it is null while no navigator lives.
MainScreen *liveInstance = nullptr;

// Holds references and a pointer to the id strings, not copies, so only strings that live as long
// as the table may be entered.
struct Route
{
    const QString &from;
    const QString &signal;
    const QString *pushTo; // nullptr: pop
};

const QList<Route> &routes()
{
    using M = MainScreen;
    static const QList<Route> table = {
        {M::INTRO_SCREEN, M::STUDY_ROOM_SCREEN, &M::STUDY_ROOM_SCREEN},
        {M::MONTH_LIST_SCREEN, M::STUDY_ROOM_SCREEN, &M::STUDY_ROOM_SCREEN},
        {M::MONTH_LIST_SCREEN, M::COMPLETE, nullptr},
        {M::STUDY_ROOM_SCREEN, M::COMPLETE, &M::MONTH_LIST_SCREEN},
        {M::STUDY_ROOM_SCREEN, M::STUDY_LIST_SCREEN, &M::STUDY_LIST_SCREEN},
        {M::STUDY_ROOM_SCREEN, M::FAVOR_LIST_SCREEN, &M::FAVOR_LIST_SCREEN},
        {M::STUDY_ROOM_SCREEN, M::QUIZ_SCREEN, &M::QUIZ_SCREEN},
        {M::STUDY_ROOM_SCREEN, M::SETTINGS_SCREEN, &M::SETTINGS_SCREEN},
        {M::STUDY_LIST_SCREEN, M::COMPLETE, &M::STUDY_ROOM_SCREEN},
        {M::STUDY_LIST_SCREEN, M::STUDY_ITEM_SCREEN, &M::STUDY_ITEM_SCREEN},
        {M::STUDY_LIST_SCREEN, M::SETTINGS_SCREEN, &M::SETTINGS_SCREEN},
        {M::FAVOR_LIST_SCREEN, M::COMPLETE, &M::STUDY_ROOM_SCREEN},
        {M::FAVOR_LIST_SCREEN, M::STUDY_ITEM_SCREEN, &M::STUDY_ITEM_SCREEN},
        {M::FAVOR_LIST_SCREEN, M::SETTINGS_SCREEN, &M::SETTINGS_SCREEN},
        {M::STUDY_ITEM_SCREEN, M::STUDY_LIST_SCREEN, &M::STUDY_LIST_SCREEN},
        {M::STUDY_ITEM_SCREEN, M::FAVOR_LIST_SCREEN, &M::FAVOR_LIST_SCREEN},
        {M::STUDY_ITEM_SCREEN, M::STUDY_ROOM_SCREEN, &M::STUDY_ROOM_SCREEN},
        {M::QUIZ_SCREEN, M::COMPLETE, &M::STUDY_ROOM_SCREEN},
        {M::SETTINGS_SCREEN, M::COMPLETE, nullptr},
    };
    return table;
}

} // namespace

MainScreen::MainScreen(QObject *parent) : QObject(parent)
{
    liveInstance = this;
}

MainScreen::~MainScreen()
{
    // A navigator constructed later has taken over the pointer; destroying the older one must not
    // clear it.
    if (liveInstance == this)
        liveInstance = nullptr;
}

MainScreen *MainScreen::instance()
{
    return liveInstance;
}

QStringList MainScreen::screenIds()
{
    return {INTRO_SCREEN,      MONTH_LIST_SCREEN, STUDY_ROOM_SCREEN, STUDY_LIST_SCREEN,
            FAVOR_LIST_SCREEN, STUDY_ITEM_SCREEN, QUIZ_SCREEN,       SETTINGS_SCREEN};
}

void MainScreen::initialize()
{
    // A second call keeps the history and emits nothing.
    if (!_history.isEmpty())
        return;
    _history.append(INTRO_SCREEN);
    emit screenChanged(INTRO_SCREEN, Fade, false);
}

QString MainScreen::curScreenID() const
{
    return _history.isEmpty() ? QString() : _history.last();
}

bool MainScreen::dispatch(const QString &signal)
{
    const QString from = curScreenID();
    for (const Route &route : routes()) {
        // The same signal can act differently per screen: COMPLETE pops on the chapter list but
        // pushes the chapter list on the study room.
        if (route.from != from || route.signal != signal)
            continue;
        if (route.pushTo)
            push(*route.pushTo);
        else
            pop();
        return true;
    }
    qCDebug(lcNav) << "signal" << signal << "does nothing on" << from;
    return false;
}

void MainScreen::push(const QString &id)
{
    _history.append(id);
    Transition t = Fade;
    if (id == MONTH_LIST_SCREEN)
        t = SlideInFromLeft;
    else if (id == SETTINGS_SCREEN)
        t = SlideUp;
    emit screenChanged(id, t, false);
}

void MainScreen::pop()
{
    // The root screen is never popped, so there is still a screen to show.
    if (_history.size() < 2)
        return;
    // The transition follows the screen that leaves, mirroring push(): settings slid up, so it
    // slides down again.
    const QString leaving = _history.takeLast();
    Transition t = Fade;
    if (leaving == MONTH_LIST_SCREEN)
        t = SlideOutToLeft;
    else if (leaving == SETTINGS_SCREEN)
        t = SlideDown;
    emit screenChanged(_history.last(), t, true);
}
