// The item pager and its dock as the learner sees them: the real app
// offscreen against the real server on loopback, with real playback.
#include "AppDriver.h"
#include "ReaderAudit.h"
#include "ScreenAudit.h"
#include "SoundCourse.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/StudyItemManager.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"
#include "view/fx/PlayDock.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyItemScreen.h"

#include <QAccessible>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJSEngine>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

#include <cmath>

using M = MainScreen;

namespace {

// With idx 0 this gives "word0 [wɜːd0]", the meaning "단어0" and "단어 0의 ^설명|입니다.#word1,near0". The
// first arg() fills every %1 and leaves %2 for the second. The card is expected to show the third
// part without the "^" and "|" marks and without the list after "#".
QString nagText(int idx)
{
    // The related words: the next word of the course and one that is not in it.
    return QStringLiteral("word%1 [wɜːd%1]\n\n단어%1\n\n단어 %1의 ^설명|입니다.#word%2,near%1")
        .arg(idx)
        .arg(idx + 1);
}

// The blank lines split the text as in nagText(), but the last part is an English line and its
// translation joined by a single line break. The sentence card is expected to show both lines.
QString senText(int idx)
{
    return QStringLiteral("Word%1 [wɜːd%1]\n\n단어%1\n\nThis is word %1.\n이것은 단어 %1입니다.")
        .arg(idx);
}

// Depth-first search of the visual children, so items that a view creates for its delegates are
// reached too. The root itself is not compared, and the first match wins where a name occurs
// twice.
QQuickItem *childNamed(QQuickItem *root, const QString &name)
{
    // A null root is allowed, so a caller can pass on the result of a failed lookup and get null
    // back.
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

// Takes what a script run in the web view returns.
class ScriptResult : public QObject
{
    Q_OBJECT
public:
    // Holds a result once done is true; until then an empty text means nothing.
    QString text;
    bool done = false;
    // Invokable, so that a script engine can call it as a function. The flag is set after the
    // text, so whoever waits on done finds the text in place.
    Q_INVOKABLE void take(const QVariant &value)
    {
        text = value.toString();
        done = true;
    }
};

// The page's texts as the web view draws them: colour on the colour behind,
// the font size, and the page's zoom.
const char *const PAGE_PROBE = R"((function () {
  function ground(el) {
    for (; el; el = el.parentElement) {
      var c = getComputedStyle(el).backgroundColor;
      if (c && c !== 'transparent' && !/rgba\(.*, 0\)$/.test(c)) return c;
    }
    return 'rgb(255, 255, 255)';
  }
  var texts = [];
  document.querySelectorAll('h1, h2, p, a, button, input[type=search]').forEach(function (el) {
    var s = getComputedStyle(el);
    var label = (el.value || el.textContent || '').trim();
    if (!label) return;
    texts.push({what: el.tagName.toLowerCase() + (el.className ? '.' + el.className : '') +
                ' "' + label.slice(0, 16) + '"', color: s.color, ground: ground(el),
                size: parseFloat(s.fontSize)});
  });
  return JSON.stringify({zoom: parseFloat(getComputedStyle(document.documentElement).zoom) || 1,
                         ratio: window.devicePixelRatio, texts: texts});
})())";

// Reads the computed form a browser gives, "rgb(12, 34, 56)" or "rgba(12, 34, 56, 0.5)"; both
// yield 12, 34, 56, as the alpha is dropped. A string of another form yields an invalid colour.
QColor cssColour(const QString &css)
{
    static const QRegularExpression rgb(QStringLiteral("rgba?\\((\\d+), (\\d+), (\\d+)"));
    const auto m = rgb.match(css);
    return m.hasMatch()
               ? QColor(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt())
               : QColor();
}

// Relative luminance from 0 for black to 1 for white. The channels are made linear first, since
// the weights for red, green and blue apply to linear light.
double luminance(const QColor &c)
{
    auto channel = [](double v) {
        v /= 255.0;
        // Dark values take the straight part of the curve: 10 of 255 is 0.0392 and is divided by
        // 12.92, while 11 of 255 is 0.0431 and takes the power.
        return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(c.red()) + 0.7152 * channel(c.green()) + 0.0722 * channel(c.blue());
}

// The lighter colour goes on top whichever argument it is, so the order of text and ground does
// not matter. The result runs from 1 for equal colours to 21 for black on white (1.05 / 0.05); the
// 0.05 also keeps black from dividing by zero.
double contrast(const QColor &a, const QColor &b)
{
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Each test starts its own app and server through openSetOne(). Most then call handOver() to reach
// the pager without the list's own loading, and wait for contentShown() before they touch the
// card. Lengths are given in design units, 640 to the window's width, and are scaled to window
// pixels for input. Page numbers count from 0, the titles from 1.
class TestPagerUi : public QObject
{
    Q_OBJECT

private:
    // Made in init() and dropped in cleanup(), so no app, server or window carries over from one
    // test or data row to the next. Item pointers taken from it must not outlive the test.
    std::unique_ptr<AppDriver> _driver;

    // Writes two texts and three sounds for each word from 0 to words - 1. The texts carry the
    // index, so a test can tell which word is on show; the sounds are the same for all words, so a
    // test tells them apart by file name.
    void writeCourse(int words)
    {
        const QByteArray word = SoundCourse::tone(SoundCourse::WORD_MS, 880);
        const QByteArray nag = SoundCourse::tone(SoundCourse::NAG_MS, 440);
        const QByteArray sen = SoundCourse::tone(SoundCourse::SEN_MS, 660);
        QVERIFY(!word.isEmpty());
        for (int i = 0; i < words; ++i) {
            QVERIFY(_driver->writeContent(ContentPaths::nagTextPath(i), nagText(i).toUtf8()));
            QVERIFY(_driver->writeContent(ContentPaths::senTextPath(i), senText(i).toUtf8()));
            QVERIFY(_driver->writeContent(ContentPaths::wordSoundPath(i), word));
            QVERIFY(_driver->writeContent(ContentPaths::nagSoundPath(i), nag));
            QVERIFY(_driver->writeContent(ContentPaths::senSoundPath(i), sen));
        }
    }

    // From a first start to the study list of set 1 of lesson 1.
    void openSetOne()
    {
        // The saved settings and the course go in before the server and the app start, so both
        // find them from the beginning. LocalSaveData is closed again before the app runs.
        _driver->markPastFirstRun();
        LocalSaveData::init();
        LocalSaveData::setIsShowInfo(true);
        LocalSaveData::setDidMigrate(true);
        LocalSaveData::close();
        writeCourse(10);
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        // The server's own dictionary page stands in for the online one.
        AppSettings::setSetting("dictionaryBase",
                                _driver->siteBase().replace("/content/", "/dict/"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->waitForItem(QStringLiteral("set0")));
        QTest::qWait(600);
        QVERIFY(_driver->tap(QStringLiteral("set0")));
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
    }

    // What the study list hands over for play all (or a chosen row): the
    // parsed texts of the set, the chosen items, auto-play and repeat mode 1.
    void handOver(int startSeq, bool autoPlay)
    {
        // Goes from the list to the pager in one step, with texts built here instead of fetched.
        // The study data must be complete before the dispatch, since the pager opens on it.
        const QStringList mask = StudyData::getStudyProgress();
        QList<StudyListItem> items;
        for (int k = 0; k < 10; ++k) {
            // The row's index in the whole course, not its place in the set. The texts are built
            // from it, so they match the files that writeCourse() stored under the same index.
            const int idx =
                StudyData::wordIndex(StudyData::currentMonth(), StudyData::currentDay(), k);
            // The flag is false just for an entry of exactly "0". Past the end of the mask
            // value(k) gives an empty string, which counts as true.
            StudyListItem item(idx, StudyItemManager::extractStudyItem(nagText(idx)),
                               mask.value(k) != "0", false);
            // The item starts from the word's text; the sentence, the title and the pronunciation
            // are then taken from the sentence text, so the title reads "Word3" and not "word3".
            const StudyItem sen = StudyItemManager::extractStudyItem(senText(idx));
            item.sentenceText = sen.content;
            item.title = sen.title;
            item.pron = sen.pron;
            items.append(item);
        }
        StudyData::setStudyList(items);
        // All ten rows are chosen in order, so startSeq is both the row and the page to open on: 3
        // opens the pager at "4/10".
        StudyData::selectItems({0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, startSeq);
        // Set in both cases, so that a silent opening does not depend on what was stored before.
        // The repeat mode is touched for auto-play alone.
        CacheSaveData::setAutoPlay(autoPlay);
        if (autoPlay)
            LocalSaveData::setLatestRepeatMode(1);
        QVERIFY(M::instance()->dispatch(M::STUDY_ITEM_SCREEN));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
    }

    // The QML view is found by its screen name, and the C++ object behind it is read from its
    // "backend" property. Null if the pager is not on show or the property holds another type.
    StudyItemScreen *pager() const
    {
        QQuickItem *view = _driver->find(M::STUDY_ITEM_SCREEN);
        return view ? qobject_cast<StudyItemScreen *>(view->property("backend").value<QObject *>())
                    : nullptr;
    }

    // Searches from the view's current card, because neighbouring cards hold items of the same
    // names. The result belongs to that card, so it has to be looked up again after a page turn.
    QQuickItem *currentCardItem(const QString &child)
    {
        QQuickItem *cards = _driver->find(QStringLiteral("cards"));
        if (!cards)
            return nullptr;
        // With no current card this is null, which childNamed() turns into a null result.
        auto *current = cards->property("currentItem").value<QQuickItem *>();
        return childNamed(current, child);
    }

    // Full opacity is asked for, so a card that is still fading in counts as not yet shown. Tests
    // wait for this before they read or press parts of the card.
    bool contentShown()
    {
        QQuickItem *content = currentCardItem(QStringLiteral("content"));
        return content && content->opacity() == 1;
    }

private slots:
    // QTest calls this before each test and each data row. The size is set before the app starts;
    // at 1080 pixels a design unit is 1080 / 640 = 1.6875 pixels.
    void init()
    {
        _driver = std::make_unique<AppDriver>();
        _driver->setWindowSize(QSize(1080, 1920));
    }
    // QTest runs this after a failed test as well, so the app and the server end before the next
    // init() makes new ones.
    void cleanup() { _driver.reset(); }

    void playAllThroughASetToTheStudyRoom()
    {
        openSetOne();
        // The study list loads the set's texts from the server; then play all.
        QVERIFY(_driver->waitFor(
            [&] {
                // The tap is repeated on each try and its result ignored: a press before the texts
                // have arrived leads nowhere, and the screen reached is what ends the wait.
                _driver->tap(QStringLiteral("btnPlayAll"));
                return _driver->currentScreen() == M::STUDY_ITEM_SCREEN;
            },
            20000));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        StudyItemScreen *screen = pager();
        QVERIFY(screen);
        // The leading spaces are part of the title: three on the page the pager opens with, two
        // after a page has turned, as in "  10/10" further down.
        QCOMPARE(screen->title(), QStringLiteral("   1/10"));
        // The dock slides up and plays the first word at once.
        PlayDock *dock = screen->dock();
        QVERIFY(dock);
        // Given longer than a change on screen needs, since the sounds first have to come from the
        // server.
        QVERIFY(_driver->waitFor([&] { return dock->isPlay(); }, 15000));
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        // The source text is "단어 0의 ^설명|입니다.#word1,near0"; the marks and the related words must
        // not appear in the card's text.
        QCOMPARE(currentCardItem(QStringLiteral("content"))->property("text").toString(),
                 QStringLiteral("단어 0의 설명입니다."));
        _driver->screenshot(QStringLiteral("pager-card-nag"));
        _driver->screenshot(QStringLiteral("pager-dock-playing"));

        // All ten words play through, 1 s apart, to the chooser.
        QVERIFY(_driver->waitFor(
            [] { return qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top()); },
            120000));
        // The chooser lies over the pager, which still stands on the last word.
        QCOMPARE(screen->title(), QStringLiteral("  10/10"));
        QVERIFY(_driver->waitForItem(QStringLiteral("choice0")));
        QTest::qWait(600);
        _driver->screenshot(QStringLiteral("pager-review-chooser"));
        // The first pass preselects "1일"; confirm it.
        auto *chooser = qobject_cast<AlarmSettingDialog *>(PopUpManager::instance()->top());
        QCOMPARE(chooser->title(), QStringLiteral("학습완료"));
        // Index 0 is the one-day choice, which the booked time below is checked against.
        QCOMPARE(chooser->selectedIndex(), 0);
        QVERIFY(_driver->tap(QStringLiteral("alarmConfirm")));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));

        // Read from the database itself, so the booking is proved to be stored and not merely
        // shown.
        AppDB db;
        QVariantMap row;
        // The row is copied out in the callback and compared straight afterwards, so this relies
        // on the callback having run by the time the call returns.
        db.selectDataAtDay(AppDB::PROGRESS_TABLE, 0, 0,
                           [&](const AppDB::Rows &rows) { row = rows->first(); });
        // 1023 is 2^10 - 1, ten set bits for the ten words of the set.
        QCOMPARE(row.value("progress").toInt(), 1023);
        QCOMPARE(row.value("repeat").toInt(), 1);
        const double booked = row.value("pushtime").toDouble();
        // 86400000 ms is one day. The two minutes of slack cover the time between the confirming
        // tap and this reading.
        QVERIFY2(qAbs(booked - (AppSettings::nowTime() + 86400000.0)) < 120000,
                 qPrintable(QString::number(booked, 'f', 0)));

        // Set 1 shows booked: the blue face with its countdown.
        QVERIFY(_driver->waitFor([&] {
            // The set is looked up anew on each try, since the room may still be building or
            // updating its items. The face is read only once the status has been found and is
            // visible.
            QQuickItem *set = _driver->find(QStringLiteral("set0"));
            QQuickItem *status = childNamed(set, QStringLiteral("setStatus"));
            return status && status->isVisible() &&
                   childNamed(set, QStringLiteral("setFace"))
                       ->property("source")
                       .toUrl()
                       .toString()
                       .endsWith("btnStudy3_n");
        }));
        QTest::qWait(600);
        _driver->screenshot(QStringLiteral("pager-study-room-booked"));
    }

    void chosenRowOpensSilentThenSentenceMode()
    {
        openSetOne();
        // Row 3 is the fourth item, so the title counts 4 while the texts below carry the number
        // 3.
        handOver(3, false);
        StudyItemScreen *screen = pager();
        QCOMPARE(screen->title(), QStringLiteral("   4/10"));
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        // Not playing is not enough: no main sound may be loaded either, which shows that opening
        // a row without auto-play leaves the player untouched.
        QVERIFY(!screen->dock()->isPlay());
        QVERIFY(!screen->dock()->hasMainSound());
        // Switch to the example sentences: the content changes at once.
        QVERIFY(_driver->tap(QStringLiteral("modeSwitch")));
        // Polled, as the card's text is replaced through bindings after the tap. The current card
        // is asked for on each try, so a rebuilt card would be found as well.
        QVERIFY(_driver->waitFor([&] {
            return currentCardItem(QStringLiteral("content"))->property("text").toString() ==
                   QStringLiteral("This is word 3.\n이것은 단어 3입니다.");
        }));
        // The mode must have changed in the shared study data too, not just in the card's text.
        QCOMPARE(StudyData::currentContentMode(), StudyData::SENTENCE_MODE);
        QTest::qWait(400);
        _driver->screenshot(QStringLiteral("pager-card-sentence"));
    }

    void connectionFailureDialog()
    {
        openSetOne();
        handOver(0, false);
        // Listening without a port lets the system pick a free one. Once the probe is closed
        // nothing answers there, so a request is refused quickly instead of running into a
        // timeout.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        AppSettings::setSetting("remoteUrl",
                                QStringLiteral("http://127.0.0.1:%1/10").arg(probe.serverPort()));
        probe.close();
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        // The address was changed before anything was played, so this first play has to go to the
        // dead port for its sounds.
        QVERIFY(_driver->tap(QStringLiteral("btnPlay")));
        QVERIFY(_driver->waitForItem(QStringLiteral("confirmYes")));
        // The cast also checks the kind of popup on top: another popup would give null and fail
        // here, before its title is read.
        auto *dialog = qobject_cast<ConfirmDialog *>(PopUpManager::instance()->top());
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QStringLiteral("연결끊김"));
        QCOMPARE(dialog->labelYes(), QStringLiteral("재시도"));
        QTest::qWait(600);
        _driver->screenshot(QStringLiteral("pager-connection-failure"));
        // Retry with the signer back plays from the word sound.
        AppSettings::setSetting("remoteUrl", _driver->siteBase().replace("/content/", "/10"));
        // The working address is set before this tap, because the retry starts from it.
        QVERIFY(_driver->tap(QStringLiteral("confirmYes")));
        PlayDock *dock = pager()->dock();
        QVERIFY(_driver->waitFor([&] { return dock->isPlay(); }, 15000));
    }

    // Pulls the text down past its top, as a finger would.
    void pullDown(QQuickItem *item, int designUnits)
    {
        // Declared among the slots, but QTest does not take it for a test because it has
        // parameters. A negative distance pushes the text up.
        QQuickWindow *w = _driver->window();
        const qreal scale = w->width() / 640.0;
        // The point lies in the item's own coordinates, 60 below its top; mapToScene() brings it
        // to window pixels. The distance is not mapped that way, hence the scale.
        const QPoint start = item->mapToScene(QPointF(item->width() / 2, 60)).toPoint();
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        const int steps = 12;
        for (int i = 1; i <= steps; ++i) {
            // Twelve moves 16 ms apart, about a frame each, let the view see a drag and not a
            // jump. A pull of 180 units is 303 pixels at this window size, some 25 pixels a step.
            QTest::mouseMove(w, start + QPoint(0, int(designUnits * scale * i / steps)), 16);
        }
        // The pointer rests before it lets go, so that the release ends a drag and does not throw
        // the text on.
        QTest::qWait(50);
        QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(0, int(designUnits * scale)));
    }

    void wordBarOpensTheDictionary()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        QQuickItem *bar = currentCardItem(QStringLiteral("wordBar"));
        QVERIFY(bar);
        // The bar's offset is -90 when hidden and -5 when shown. Starting from the hidden value
        // proves that the pull below is what brings it in.
        QCOMPARE(bar->property("offset").toReal(), -90.0);
        pullDown(currentCardItem(QStringLiteral("textArea")), 180);
        // Compared exactly: the bar has to come to rest at this value, and passing near it is not
        // enough.
        QVERIFY(_driver->waitFor([&] { return bar->property("offset").toReal() == -5.0; }, 3000));
        QVERIFY(bar->property("shown").toBool());
        QTest::qWait(400);
        _driver->screenshot(QStringLiteral("pager-word-bar"));

        // The name is "word_" and the related word. The card of word 0 lists "word1" and "near0",
        // so this one exists on the first page.
        QVERIFY(_driver->tap(QStringLiteral("word_word1")));
        StudyItemScreen *screen = pager();
        // Checked without a wait: the pager must count as open for the page at the tap, before
        // anything has loaded.
        QVERIFY(screen->isWebViewOpen());
        QCOMPARE(screen->dictionaryUrl().toString(),
                 _driver->siteBase().replace("/content/", "/dict/") +
                     QStringLiteral("search.do?q=word1&dic=eng"));
        // The close button is enabled once loading is over, so this doubles as the wait for the
        // page; the busy sign must be gone by then.
        QVERIFY(_driver->waitFor([&] { return screen->webCloseEnabled(); }, 30000));
        QVERIFY(!ProcessIndicator::shared()->visible());
        QTest::qWait(800);
        _driver->screenshot(QStringLiteral("pager-dictionary"));
        // Back closes the page first, the pager stays.
        _driver->back();
        QVERIFY(_driver->waitFor([&] { return !screen->isWebViewOpen(); }, 3000));
        QVERIFY(!ProcessIndicator::shared()->visible());
        QCOMPARE(_driver->currentScreen(), M::STUDY_ITEM_SCREEN);
    }

    // With the bar shown, pushing the text up 40 units pushes the bar away:
    // the follower runs every frame, not only when the text moves.
    void pushingTheTextHidesTheBar()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        QQuickItem *bar = currentCardItem(QStringLiteral("wordBar"));
        QQuickItem *text = currentCardItem(QStringLiteral("textArea"));
        QVERIFY(bar && text);
        pullDown(text, 180);
        QVERIFY(_driver->waitFor([&] { return bar->property("offset").toReal() == -5.0; }, 3000));
        QVERIFY(bar->property("shown").toBool());
        QTest::qWait(300);
        // The drag starts 60 below the text's top, so pushing up by 40 still ends inside the text
        // area.
        pullDown(text, -40);
        // The offset is judged after the text has come to rest, as the bar follows the text while
        // it moves.
        QVERIFY(_driver->waitFor([&] { return !text->property("moving").toBool(); }, 3000));
        QTest::qWait(200);
        QVERIFY(!bar->property("shown").toBool());
        // Pushed away, the bar may end further out than its hidden place, so anything at or beyond
        // -90 passes.
        QVERIFY2(bar->property("offset").toReal() <= -90.0,
                 qPrintable(bar->property("offset").toString()));
        // The text keeps its inset of -5, the value of the shown bar, although the bar itself has
        // gone.
        QCOMPARE(text->property("extraInset").toReal(), -5.0);
        _driver->screenshot(QStringLiteral("pager-word-bar-pushed"));
    }

    // Play all turns the page by itself: the dock is dimmed and locked while
    // the page moves, then the next word plays after its pause.
    void automaticTurnDimsAndLocksTheDock()
    {
        openSetOne();
        // Auto-play is on here, so the page turns without any input from the test.
        handOver(0, true);
        StudyItemScreen *screen = pager();
        PlayDock *dock = screen->dock();
        QVERIFY(dock);
        // A snapshot taken at each change of the lock, so that the flags, the page and the time
        // can be compared after the turn is over.
        struct State
        {
            bool enabled;
            bool locked;
            int page;
            qint64 ms;
        };
        QList<State> states;
        QElapsedTimer clock;
        clock.start();
        // Both are set by then, in either direction.
        connect(dock, &PlayDock::islockedChanged, this, [&] {
            states.append(
                {dock->isEnabled(), dock->islocked(), screen->pageNum(), clock.elapsed()});
        });
        // May also hold the start of the first word, which is why the last entry is what gets
        // compared below.
        QSignalSpy word(dock, &PlayDock::wordSoundStarted);
        QVERIFY(_driver->waitFor([&] { return screen->pageNum() == 1; }, 20000));
        QVERIFY(_driver->waitFor([&] { return dock->isEnabled(); }, 3000));
        _driver->screenshot(QStringLiteral("pager-auto-turn"));
        QVERIFY(states.size() >= 2);
        // Counted from the end, because the lock may also have changed while the pager opened. The
        // last two entries are the dimming and the return around the turn.
        const State dimmed = states.at(states.size() - 2);
        const State back = states.last();
        // Dimmed as the turn from the first page starts, back on the second.
        QVERIFY(!dimmed.enabled && dimmed.locked);
        QCOMPARE(dimmed.page, 0);
        QVERIFY(back.enabled && !back.locked);
        QCOMPARE(back.page, 1);
        // Dimmed while the page moved (300 ms), not for the whole pause.
        QVERIFY2(back.ms - dimmed.ms >= 100 && back.ms - dimmed.ms < 1000,
                 qPrintable(QString::number(back.ms - dimmed.ms)));
        QCOMPARE(screen->title(), QStringLiteral("  2/10"));
        // Row 1 is the second word. Its file name tells which word was started, since the tones of
        // all words are alike.
        const int idx1 =
            StudyData::wordIndex(StudyData::currentMonth(), StudyData::currentDay(), 1);
        const QString file1 =
            ContentPaths::fileName(QStringLiteral("word"), QStringLiteral("mp3"), idx1);
        QVERIFY(_driver->waitFor(
            [&] { return !word.isEmpty() && word.last().first().toUrl().path().endsWith(file1); },
            5000));
    }

    // What the dictionary page draws: its CSS pixel a design unit (the page
    // zoomed to the design space), the translation at the size of the card's,
    // and every text but the headword at 4.5:1 or more against its ground.
    void dictionaryPageAtTheAppsScaleAndReadable()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        // The size the card gives its translation, in design units, against which the page's own
        // is measured below.
        const qreal cardTrans =
            currentCardItem(QStringLiteral("trans"))->property("font").value<QFont>().pixelSize();
        StudyItemScreen *screen = pager();
        // Opened directly, as the way through the word bar is not what is tested here.
        screen->showWeb(QStringLiteral("word1"));
        QVERIFY(_driver->waitFor([&] { return screen->webCloseEnabled(); }, 30000));
        QQuickItem *web = _driver->find(QStringLiteral("dictionaryWebView"));
        QVERIFY(web);
        // The callback handed to the web view has to be a value of the view's own engine, so that
        // engine is fetched and no new one is made.
        QJSEngine *engine = qmlEngine(web);
        QVERIFY(engine);
        ScriptResult result;
        // newQObject() would otherwise hand the object to the engine, whose garbage collector
        // could then delete something that lives on the stack.
        QJSEngine::setObjectOwnership(&result, QJSEngine::CppOwnership);
        // The method itself as a JavaScript function, still bound to the result object; the web
        // view calls it with the script's return value.
        const QJSValue take = engine->newQObject(&result).property(QStringLiteral("take"));
        QVERIFY(QMetaObject::invokeMethod(web, "runJavaScript",
                                          Q_ARG(QString, QString::fromLatin1(PAGE_PROBE)),
                                          Q_ARG(QJSValue, take)));
        // runJavaScript returns at once and the answer comes later through take(), so the event
        // loop has to run until it is there.
        QVERIFY(_driver->waitFor([&] { return result.done; }, 10000));
        const QJsonObject page = QJsonDocument::fromJson(result.text.toUtf8()).object();
        // Anything but a JSON object, such as an empty text from a failed script, parses to an
        // empty object and stops the test here with the raw text.
        QVERIFY2(!page.isEmpty(), qPrintable(result.text));
        // Device pixels of one CSS pixel, in design units.
        const double deviceScale = _driver->window()->width() / 640.0;
        // Zoom times ratio is the number of device pixels in a CSS pixel; dividing by the device
        // pixels of a design unit gives design units. At a window scale of 1.6875, a ratio of 1
        // and a zoom of 1.6875 give exactly 1.
        const double unit =
            page.value("zoom").toDouble() * page.value("ratio").toDouble() / deviceScale;
        QVERIFY2(qAbs(unit - 1.0) < 0.02, qPrintable(QString::number(unit)));
        // Failures are collected, so that one run names all the texts with too little contrast.
        QStringList unreadable;
        // Stays 0 if the page has no translation paragraph, and the size check at the end then
        // fails.
        double trans = 0;
        for (const QJsonValue &v : page.value("texts").toArray()) {
            const QJsonObject t = v.toObject();
            const QString what = t.value("what").toString();
            // The probe names a text by tag, class and the start of its label, so a prefix is
            // enough to pick out the translation.
            if (what.startsWith(QLatin1String("p.trans")))
                trans = t.value("size").toDouble() * unit;
            if (what.startsWith(QLatin1String("h1")))
                continue; // the headword, large
            // The ground is the first background up the element's ancestors that is not fully
            // transparent, or white if there is none.
            const double ratio = contrast(cssColour(t.value("color").toString()),
                                          cssColour(t.value("ground").toString()));
            if (ratio < 4.5)
                unreadable << QStringLiteral("%1 %2:1").arg(what).arg(ratio, 0, 'f', 2);
        }
        QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral(", "))));
        // Fifteen percent either way: a card size of 30 would accept a page size from 25.5 to
        // 34.5.
        QVERIFY2(trans >= 0.85 * cardTrans && trans <= 1.15 * cardTrans,
                 qPrintable(QStringLiteral("page %1, card %2").arg(trans).arg(cardTrans)));
        QTest::qWait(500);
        _driver->screenshot(QStringLiteral("pager-dictionary"));
    }

    void failingDictionaryPageCloses()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        // As in the connection test, a port that was just given back makes the load fail quickly.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        AppSettings::setSetting(
            "dictionaryBase", QStringLiteral("http://127.0.0.1:%1/dict/").arg(probe.serverPort()));
        probe.close();
        StudyItemScreen *screen = pager();
        screen->showWeb(QStringLiteral("rel0"));
        // Open at first even though the load is bound to fail; the pager then has to close the
        // page by itself.
        QVERIFY(screen->isWebViewOpen());
        QVERIFY(_driver->waitFor([&] { return !screen->isWebViewOpen(); }, 30000));
        QVERIFY(!ProcessIndicator::shared()->visible());
        // The shared flag has to follow the page, or other code that asks it would still take the
        // web view for open.
        QVERIFY(!CacheSaveData::isWebViewOpen());
    }

    // Where the cards rest: the page the pager shows, or -1 between pages
    // or while they still move.
    int restingPage()
    {
        // Not run as a test, although it stands among the slots, because it returns a value.
        QQuickItem *cards = _driver->find(QStringLiteral("cards"));
        if (!cards || cards->property("moving").toBool())
            return -1;
        // A list view may move its origin as it creates and drops cards, so the position is
        // measured from originX and not from 0.
        const qreal x = cards->property("contentX").toReal() - cards->property("originX").toReal();
        const int page = int(std::lround(x / 640));
        // Half a unit of slack takes up rounding: at 640.3 the nearest page is 1 and the rest 0.3,
        // so page 1. At 700 the nearest page is 1 too, but 60 units off, so -1.
        return qAbs(x - page * 640) < 0.5 ? page : -1;
    }

    void swipeLeavesAWholePage_data()
    {
        QTest::addColumn<int>("fingers");
        QTest::addColumn<int>("units"); // across the card, leftwards
        QTest::addColumn<bool>("cancel");
        QTest::addColumn<int>("hold"); // ms the fingers rest before they end
        QTest::addColumn<int>("page"); // where the pager rests; -1: either

        QTest::addRow("a finger swipes to the next card") << 1 << 320 << false << 16 << 1;
        // A push of 40 units is a sixteenth of a card, and the rest of 300 ms takes the speed out
        // of it, so the card must fall back to page 0.
        QTest::addRow("a short push held, then lifted") << 1 << 40 << false << 300 << 0;
        // With two fingers or a cancel either page is acceptable; what counts is that the cards
        // end on a whole page and not between two.
        QTest::addRow("two fingers") << 2 << 320 << false << 16 << -1;
        QTest::addRow("cancelled mid-swipe") << 1 << 250 << true << 16 << -1;
        QTest::addRow("two fingers cancelled") << 2 << 250 << true << 16 << -1;
    }
    void swipeLeavesAWholePage()
    {
        QFETCH(int, fingers);
        QFETCH(int, units);
        QFETCH(bool, cancel);
        QFETCH(int, hold);
        QFETCH(int, page);

        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        StudyItemScreen *screen = pager();
        QQuickItem *cards = _driver->find(QStringLiteral("cards"));
        QQuickWindow *w = _driver->window();
        const qreal scale = w->width() / 640.0;
        // The starting points lie near the right edge of the 640-wide card, 200 units apart in
        // height, so a move to the left has room for up to 520 units.
        QList<QPointF> from;
        for (int f = 0; f < fingers; ++f)
            from.append(cards->mapToScene(QPointF(520, 300 + 200 * f)));
        QVERIFY(_driver->touch().swipe(from, QPointF(-units * scale, 0), 12,
                                       cancel ? TouchInput::End::Cancel : TouchInput::End::Release,
                                       hold));
        // On failure the message gives the position at which the cards got stuck.
        QVERIFY2(
            _driver->waitFor([&] { return restingPage() >= 0; }, 3000),
            qPrintable(QStringLiteral("contentX %1").arg(cards->property("contentX").toReal())));
        if (page >= 0)
            QCOMPARE(restingPage(), page);
        // The backend and the title follow the card on show.
        QVERIFY(_driver->waitFor([&] { return screen->pageNum() == restingPage(); }, 3000));
        // The view's own index must agree with the backend, or the card on show and the word being
        // played could differ.
        QCOMPARE(cards->property("currentIndex").toInt(), screen->pageNum());
        // Trimmed, because the number of leading spaces depends on whether a page has turned.
        QCOMPARE(screen->title().trimmed(), QStringLiteral("%1/10").arg(screen->pageNum() + 1));

        // The pager still takes the next swipe.
        const int before = screen->pageNum();
        // Works from either page: the set has ten cards and at most one has been passed, so there
        // is a next one.
        QVERIFY(
            _driver->touch().swipe(cards->mapToScene(QPointF(520, 300)), QPointF(-320 * scale, 0)));
        QVERIFY(_driver->waitFor(
            [&] { return restingPage() == before + 1 && screen->pageNum() == before + 1; }, 3000));
    }

    void touchPullShowsTheWordBar()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        QQuickItem *bar = currentCardItem(QStringLiteral("wordBar"));
        QQuickItem *text = currentCardItem(QStringLiteral("textArea"));
        QVERIFY(bar && text);
        const qreal scale = _driver->window()->width() / 640.0;
        // The same pull as pullDown() makes, but with touch events, which reach the view by
        // another way than the mouse.
        QVERIFY(_driver->touch().swipe(text->mapToScene(QPointF(text->width() / 2, 60)),
                                       QPointF(0, 180 * scale)));
        QVERIFY(_driver->waitFor([&] { return bar->property("offset").toReal() == -5.0; }, 3000));
        QVERIFY(bar->property("shown").toBool());
        // A finger on a related word opens the dictionary on it.
        QVERIFY(_driver->touchTap(QStringLiteral("word_word1")));
        // As with the mouse, the page must count as open straight after the tap.
        QVERIFY(pager()->isWebViewOpen());
        QVERIFY(pager()->dictionaryUrl().toString().endsWith(
            QStringLiteral("search.do?q=word1&dic=eng")));
        QVERIFY(_driver->waitFor([&] { return pager()->webCloseEnabled(); }, 30000));
        _driver->back();
        QVERIFY(_driver->waitFor([&] { return !pager()->isWebViewOpen(); }, 3000));
    }

    void touchSliderPlaysFromWhereItIsLeft()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        PlayDock *dock = pager()->dock();
        // Must stay empty to the end: starting from the middle goes into the main sound and skips
        // the word sound that a normal play begins with.
        QSignalSpy word(dock, &PlayDock::wordSoundStarted);
        QQuickItem *slider = _driver->find(QStringLiteral("positionSlider"));
        QVERIFY(slider);
        // From the thumb at the start to the middle of the track.
        const qreal padding = slider->property("leftPadding").toReal();
        const qreal track = slider->property("availableWidth").toReal();
        const QPointF thumb = slider->mapToScene(QPointF(padding, slider->height() / 2));
        const QPointF middle =
            slider->mapToScene(QPointF(padding + track / 2, slider->height() / 2));
        QVERIFY(_driver->touch().swipe(thumb, middle - thumb));
        // The slider runs to 100, so half the track is 50; the slack of 2 covers pixel rounding
        // and the distance at which a drag begins.
        QVERIFY(qAbs(slider->property("value").toReal() - 50) <= 2);
        QVERIFY(_driver->waitFor([&] { return dock->hasMainSound() && dock->mainPosition() > 0; },
                                 15000));
        // At least the middle, less 100 ms of slack: with a sound of 3000 ms the position must be
        // 1400 or more. Playing from the start would fall short at the first positive position.
        QVERIFY2(dock->mainPosition() >= dock->mainDuration() / 2 - 100,
                 qPrintable(QString::number(dock->mainPosition())));
        QCOMPARE(word.size(), 0);
    }

    // The arrow keys on the focused slider and a screen reader's new value
    // both seek, as a drag does: the sound plays on from the middle.
    void sliderSeeksByKeysAndByAReader_data()
    {
        QTest::addColumn<bool>("keys");
        QTest::addRow("arrow keys") << true;
        QTest::addRow("screen reader's value") << false;
    }
    void sliderSeeksByKeysAndByAReader()
    {
        QFETCH(bool, keys);
        QAccessible::setActive(true);
        // Undone on leaving the function, also when a failed check returns early, so that the next
        // test does not run with accessibility left on.
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        StudyItemScreen *screen = pager();
        PlayDock *dock = screen->dock();
        QSignalSpy word(dock, &PlayDock::wordSoundStarted);
        QQuickItem *slider = _driver->find(QStringLiteral("positionSlider"));
        QVERIFY(slider);
        if (keys) {
            // Without the focus the arrow keys would turn the pages, as
            // keyboardTurnsPagesAndPlays() shows.
            slider->forceActiveFocus(Qt::TabFocusReason);
            // Forty-nine presses at a step of 1 end at 49, within the slack of 2 around the
            // middle.
            for (int step = 1; step < 50; ++step)
                QTest::keyClick(_driver->window(), Qt::Key_Right);
        } else {
            QAccessibleInterface *element = QAccessible::queryAccessibleInterface(slider);
            // The value interface is what a screen reader uses to set a slider, so the test goes
            // through it and not through the QML property.
            QVERIFY(element && element->valueInterface());
            QCOMPARE(element->role(), QAccessible::Slider);
            element->valueInterface()->setCurrentValue(50);
        }
        // Checked before the sound is awaited, as playback moves the value on from there.
        QVERIFY2(qAbs(slider->property("value").toReal() - 50) <= 2,
                 qPrintable(slider->property("value").toString()));
        // The arrows went to the slider, not to the pages.
        QCOMPARE(screen->pageNum(), 0);
        QVERIFY(_driver->waitFor([&] { return dock->hasMainSound() && dock->mainPosition() > 0; },
                                 15000));
        QVERIFY2(
            dock->mainPosition() >= dock->mainDuration() / 2 - 100,
            qPrintable(
                QStringLiteral("%1 of %2").arg(dock->mainPosition()).arg(dock->mainDuration())));
        QCOMPARE(word.size(), 0);
        QVERIFY(dock->isPlay());
    }

    // While the dictionary page is open a screen reader meets only it: the
    // card, the header and the dock beneath are neither offered nor pressable.
    void dictionaryShutsThePagerToAReader()
    {
        QAccessible::setActive(true);
        const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        QQuickWindow *w = _driver->window();
        const QStringList beneath = {QStringLiteral("btnBack"),    QStringLiteral("btnFavor"),
                                     QStringLiteral("btnPlay"),    QStringLiteral("positionSlider"),
                                     QStringLiteral("modeSwitch"), QStringLiteral("headword")};
        // All of them must be found first. Otherwise a misspelt name would pass the later check,
        // which asks that they are gone.
        for (const QString &name : beneath)
            QVERIFY2(ReaderAudit::elementOf(w, name), qPrintable(name));

        pullDown(currentCardItem(QStringLiteral("textArea")), 180);
        QQuickItem *bar = currentCardItem(QStringLiteral("wordBar"));
        QVERIFY(_driver->waitFor([&] { return bar && bar->property("shown").toBool(); }, 3000));
        // Pressed through its accessible element, so the whole way into the dictionary is one a
        // screen reader can take.
        QVERIFY(ScreenAudit::press(ReaderAudit::elementOf(w, QStringLiteral("word_word1"))));
        StudyItemScreen *screen = pager();
        QVERIFY(screen->isWebViewOpen());
        QVERIFY(_driver->waitFor([&] { return screen->webCloseEnabled(); }, 30000));
        QTest::qWait(800);

        const QStringList offered = ReaderAudit::offeredBeneath(w);
        QVERIFY2(offered.isEmpty(), qPrintable(offered.join("\n  ")));
        // Checked by name as well, so a failure tells which control can still be reached.
        for (const QString &name : beneath)
            QVERIFY2(!ReaderAudit::elementOf(w, name), qPrintable(name));
        QQuickItem *page = _driver->find(QStringLiteral("dictionaryPage"));
        const QList<QAccessibleInterface *> controls = ScreenAudit::interactiveElements(w);
        // An empty list would let the loop below pass without having checked anything.
        QVERIFY(!controls.isEmpty());
        for (QAccessibleInterface *control : controls) {
            // What remains has to be an item inside the dictionary page; an object that is not a
            // Quick item fails too.
            auto *item = qobject_cast<QQuickItem *>(control->object());
            QVERIFY2(item && page->isAncestorOf(item),
                     qPrintable(control->text(QAccessible::Name)));
        }
        // Its close button, pressed as a screen reader does, gives the pager back.
        QVERIFY(ScreenAudit::press(ScreenAudit::element(w, QStringLiteral("사전 닫기"))));
        QVERIFY(_driver->waitFor([&] { return !screen->isWebViewOpen(); }, 3000));
        // Waited for, since the pager's elements may come back a little after the page has closed.
        QVERIFY(_driver->waitFor([&] { return ReaderAudit::elementOf(w, "btnFavor"); }, 3000));
    }

    void keyboardTurnsPagesAndPlays()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        StudyItemScreen *screen = pager();
        QTest::keyClick(_driver->window(), Qt::Key_Right);
        // The turn is complete once the new card's content is shown too, not as soon as the number
        // changes.
        QVERIFY(_driver->waitFor([&] { return screen->pageNum() == 1 && contentShown(); }));
        QCOMPARE(screen->title(), QStringLiteral("  2/10"));
        QTest::keyClick(_driver->window(), Qt::Key_Left);
        QVERIFY(_driver->waitFor([&] { return screen->pageNum() == 0; }));
        QTest::keyClick(_driver->window(), Qt::Key_Space);
        // A position above 0 proves that sound is really running, so that the second press of
        // Space meets a playing dock and stops it.
        QVERIFY(_driver->waitFor([&] { return screen->dock()->mainPosition() > 0; }, 15000));
        QVERIFY(screen->dock()->isPlay());
        QTest::keyClick(_driver->window(), Qt::Key_Space);
        QVERIFY(!screen->dock()->isPlay());
        QTest::keyClick(_driver->window(), Qt::Key_Escape);
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
    }

    // Play pressed as the page starts to slide: the sound waits for the
    // page's rest, so that no player work falls into the slide, and then
    // starts at once, with the new page's word.
    void playDuringASlideStartsAtTheRest()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        StudyItemScreen *screen = pager();
        PlayDock *dock = screen->dock();
        QQuickWindow *w = _driver->window();
        // The second word's sounds stored first: its start then needs no fetch.
        QVERIFY(_driver->waitFor([&] { return restingPage() == 0; }, 3000));
        // Goes to the second page, plays it until its main sound runs, and comes back. The turn
        // back must also stop the dock, or the play pressed later would be a stop.
        QTest::keyClick(w, Qt::Key_Right);
        QVERIFY(_driver->waitFor([&] { return restingPage() == 1; }, 3000));
        QTest::keyClick(w, Qt::Key_Space);
        QVERIFY(_driver->waitFor([&] { return dock->hasMainSound() && dock->mainPosition() > 0; },
                                 15000));
        QTest::keyClick(w, Qt::Key_Left);
        QVERIFY(_driver->waitFor([&] { return restingPage() == 0 && !dock->isPlay(); }, 3000));
        QElapsedTimer clock;
        // Both times stay -1 until they are seen, so a missing event cannot pass for one at 0 ms.
        qint64 restMs = -1;
        qint64 startMs = -1;
        bool movedAtStart = false;
        // Sent for each frame once its animations have moved on, so the first frame with the cards
        // at rest is caught. Until the clock runs nothing is recorded, which keeps out the frames
        // before the test proper.
        connect(w, &QQuickWindow::afterAnimating, this, [&] {
            if (restMs < 0 && clock.isValid() && restingPage() == 1)
                restMs = clock.elapsed();
        });
        connect(dock, &PlayDock::wordSoundStarted, this, [&] {
            startMs = clock.elapsed();
            // Read at the very moment of the start; asked later, the cards would be at rest in any
            // case.
            movedAtStart = restingPage() != 1;
            // The view reports the rest within the frame's animation step,
            // before the frame's end is seen above.
            if (restMs < 0 && !movedAtStart)
                restMs = startMs;
        });
        // Made after the preparing play, so its count begins with the start under test.
        QSignalSpy word(dock, &PlayDock::wordSoundStarted);
        clock.start();
        // Both keys go out with no wait between them, so Space arrives while the page has barely
        // begun to slide.
        QTest::keyClick(w, Qt::Key_Right);
        QTest::keyClick(w, Qt::Key_Space);
        QVERIFY(_driver->waitFor([&] { return word.size() == 1; }, 5000));
        QVERIFY(!movedAtStart);
        // Let go by the rest's report, not by the dock's own limit.
        QVERIFY2(restMs >= 0 && startMs >= restMs && startMs - restMs < 100 &&
                     startMs < PlayDock::HOLD_MAX_MS,
                 qPrintable(QStringLiteral("rest %1 ms, start %2 ms").arg(restMs).arg(startMs)));
        const int idx1 =
            StudyData::wordIndex(StudyData::currentMonth(), StudyData::currentDay(), 1);
        QVERIFY(word.first().first().toUrl().path().endsWith(
            ContentPaths::fileName(QStringLiteral("word"), QStringLiteral("mp3"), idx1)));
        // The word sound must lead on into the main sound, which shows that the held start did not
        // break the rest of the playback.
        QVERIFY(_driver->waitFor([&] { return dock->hasMainSound() && dock->mainPosition() > 0; },
                                 15000));
    }

    void backLeavesForTheStudyList()
    {
        openSetOne();
        handOver(0, false);
        QVERIFY(_driver->waitFor([&] { return contentShown(); }));
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        // The flag is shared and outlives the pager, so it must be off again or the next opening
        // could start playing by itself.
        QVERIFY(!CacheSaveData::isAutoPlay());
    }
};

int main(int argc, char *argv[])
{
    // As the app does, for the dictionary's web view.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The attribute above takes effect only if it is set before the application object exists, so
    // these two steps must keep their order.
    QGuiApplication app(argc, argv);
    TestPagerUi test;
    // The result is 0 when all tests pass, which makes it fit to be the exit code.
    return QTest::qExec(&test, argc, argv);
}
#include "tst_pager_ui.moc"
