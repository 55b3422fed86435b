/*
 * Checks the screen navigator against a second, hand-written table of its moves. pathTo() walks a
 * new navigator from the intro screen to a starting screen, expected() says what one more signal
 * should do there, and everySignalOnEveryScreen() compares the two for each pairing of screen and
 * signal. The remaining tests cover the state before initialize(), the transition reported with a
 * move, and the history after longer walks. A move is judged by the result of dispatch(), the
 * arguments of screenChanged and the history stack together.
 */
#include "view/screens/MainScreen.h"

#include <QSignalSpy>
#include <QTest>

namespace {

using M = MainScreen;

// The signals that bring a fresh navigator from the intro screen to a screen.
QStringList pathTo(const QString &id)
{
    const QString room = M::STUDY_ROOM_SCREEN;
    if (id == M::STUDY_ROOM_SCREEN)
        return {room};
    if (id == M::MONTH_LIST_SCREEN)
        return {room, M::COMPLETE};
    // Reached through the study list, though the favourites list also opens it, so the study list
    // is the entry below it in the history.
    if (id == M::STUDY_ITEM_SCREEN)
        return {room, M::STUDY_LIST_SCREEN, M::STUDY_ITEM_SCREEN};
    if (id == M::INTRO_SCREEN)
        return {};
    // The remaining screens open straight from the study room by a signal equal to their own id. A
    // new screen that opens any other way needs its own case above.
    return {room, id};
}

// {} stands for a refused signal, {id} for a push and {id, true} for a pop.
struct Expect
{
    QString target; // empty: nothing happens
    bool pop = false;
};

// What each screen does with each signal, written out independently of the
// navigator's own table.
Expect expected(const QString &from, const QString &signal)
{
    const QString room = M::STUDY_ROOM_SCREEN;
    if (from == M::INTRO_SCREEN && signal == room)
        return {room};
    // Both signals lead to the study room but leave different histories: choosing the room pushes
    // a new entry, while COMPLETE pops back to the one below.
    if (from == M::MONTH_LIST_SCREEN) {
        if (signal == room)
            return {room};
        if (signal == M::COMPLETE)
            return {room, true};
    }
    if (from == room) {
        if (signal == M::COMPLETE)
            return {M::MONTH_LIST_SCREEN};
        if (signal == M::STUDY_LIST_SCREEN || signal == M::FAVOR_LIST_SCREEN ||
            signal == M::QUIZ_SCREEN || signal == M::SETTINGS_SCREEN)
            return {signal};
    }
    // COMPLETE on a list pushes the study room again instead of popping, so the history grows by
    // one even though the learner seems to go back.
    if (from == M::STUDY_LIST_SCREEN || from == M::FAVOR_LIST_SCREEN) {
        if (signal == M::COMPLETE)
            return {room};
        if (signal == M::STUDY_ITEM_SCREEN || signal == M::SETTINGS_SCREEN)
            return {signal};
    }
    if (from == M::STUDY_ITEM_SCREEN &&
        (signal == M::STUDY_LIST_SCREEN || signal == M::FAVOR_LIST_SCREEN || signal == room))
        return {signal};
    if (from == M::QUIZ_SCREEN && signal == M::COMPLETE)
        return {room};
    // The pop target is the study room only because pathTo() opens settings from there. Opened
    // from the study list, settings would return to that list.
    if (from == M::SETTINGS_SCREEN && signal == M::COMPLETE)
        return {room, true};
    return {};
}

} // namespace

class TestMainScreen : public QObject
{
    Q_OBJECT

private slots:
    void noScreenBeforeTheNavigatorExists()
    {
        MainScreen nav;
        QCOMPARE(nav.curScreenID(), QString());
        QVERIFY(!nav.dispatch(M::STUDY_ROOM_SCREEN));
        nav.initialize();
        QCOMPARE(nav.curScreenID(), M::INTRO_SCREEN);
        QCOMPARE(nav.history(), QStringList{M::INTRO_SCREEN});
    }

    // With n screens this gives n × (n + 1) rows, the extra signal being COMPLETE. A newly added
    // screen id joins by itself, and its rows expect nothing to happen until expected() describes
    // it.
    void everySignalOnEveryScreen_data()
    {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("signal");
        QStringList signalNames = M::screenIds();
        signalNames << M::COMPLETE;
        for (const QString &from : M::screenIds()) {
            for (const QString &signal : signalNames)
                QTest::addRow("%s + %s", qPrintable(from), qPrintable(signal)) << from << signal;
        }
    }
    void everySignalOnEveryScreen()
    {
        QFETCH(QString, from);
        QFETCH(QString, signal);
        MainScreen nav;
        nav.initialize();
        for (const QString &step : pathTo(from))
            QVERIFY(nav.dispatch(step));
        QCOMPARE(nav.curScreenID(), from);
        const QStringList before = nav.history();

        // Created after the walk to the starting screen, so it counts the tested dispatch alone.
        QSignalSpy shown(&nav, &MainScreen::screenChanged);
        const Expect want = expected(from, signal);
        QCOMPARE(nav.dispatch(signal), !want.target.isEmpty());
        if (want.target.isEmpty()) {
            QCOMPARE(shown.count(), 0);
            QCOMPARE(nav.history(), before);
            return;
        }
        QCOMPARE(shown.count(), 1);
        QCOMPARE(nav.curScreenID(), want.target);
        QCOMPARE(shown.first().at(0).toString(), want.target);
        QCOMPARE(shown.first().at(2).toBool(), want.pop);
        // Pushing grows the history by one id; popping returns to the entry below.
        QCOMPARE(nav.history().size(), before.size() + (want.pop ? -1 : 1));
    }

    void transitions_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<int>("transition");
        QTest::addRow("default push fades") << QStringList{M::STUDY_ROOM_SCREEN} << int(M::Fade);
        QTest::addRow("lesson list slides in from the left")
            << QStringList{M::STUDY_ROOM_SCREEN, M::COMPLETE} << int(M::SlideInFromLeft);
        QTest::addRow("lesson list slides out to the left")
            << QStringList{M::STUDY_ROOM_SCREEN, M::COMPLETE, M::COMPLETE}
            << int(M::SlideOutToLeft);
        QTest::addRow("settings slide up")
            << QStringList{M::STUDY_ROOM_SCREEN, M::SETTINGS_SCREEN} << int(M::SlideUp);
        QTest::addRow("settings slide down")
            << QStringList{M::STUDY_ROOM_SCREEN, M::SETTINGS_SCREEN, M::COMPLETE}
            << int(M::SlideDown);
        QTest::addRow("lesson chosen fades to the study room")
            << QStringList{M::STUDY_ROOM_SCREEN, M::COMPLETE, M::STUDY_ROOM_SCREEN} << int(M::Fade);
    }
    void transitions()
    {
        QFETCH(QStringList, steps);
        QFETCH(int, transition);
        MainScreen nav;
        nav.initialize();
        QSignalSpy shown(&nav, &MainScreen::screenChanged);
        for (const QString &step : steps)
            QVERIFY(nav.dispatch(step));
        // Looks at the last move only; the earlier steps just set up the screen it starts from.
        QCOMPARE(shown.last().at(1).value<M::Transition>(), M::Transition(transition));
    }

    void popsReturnToTheOpener()
    {
        MainScreen nav;
        nav.initialize();
        // Study room, its list, back, lesson list, back: the study room again.
        for (const QString &s :
             {M::STUDY_ROOM_SCREEN, M::STUDY_LIST_SCREEN, M::COMPLETE, M::COMPLETE, M::COMPLETE})
            QVERIFY(nav.dispatch(s));
        QCOMPARE(nav.curScreenID(), M::STUDY_ROOM_SCREEN);
        // Four pushes on top of the intro screen make five entries and the final pop leaves four.
        // The study room appears twice because returning from its list pushed it again.
        QCOMPARE(nav.history(), (QStringList{M::INTRO_SCREEN, M::STUDY_ROOM_SCREEN,
                                             M::STUDY_LIST_SCREEN, M::STUDY_ROOM_SCREEN}));
        // Settings opened from the study list pop back to the study list.
        QVERIFY(nav.dispatch(M::STUDY_LIST_SCREEN));
        QVERIFY(nav.dispatch(M::SETTINGS_SCREEN));
        QVERIFY(nav.dispatch(M::COMPLETE));
        QCOMPARE(nav.curScreenID(), M::STUDY_LIST_SCREEN);
    }
};

QTEST_GUILESS_MAIN(TestMainScreen)
#include "tst_mainscreen.moc"
