#include "AppDriver.h"
#include "ReaderAudit.h"
#include "Root.h"
#include "SampleCourse.h"
#include "ScreenAudit.h"
#include "UiQuery.h"
#include "VembrikEnglish.h"
#include "appdata/AppDB.h"
#include "appdata/LocalSaveData.h"
#include "platform/api/AlertService.h"
#include "platform/api/Platform.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/PopUpManager.h"
#include "view/fx/IntroMovie.h"
#include "view/fx/ToastQueue.h"
#include "view/screens/MainScreen.h"

#include <QAccessible>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSet>
#include <QTest>

using M = MainScreen;

namespace {

constexpr double NOW = 1766448000000.0;
constexpr double HOUR = 3600000.0;
constexpr int ALL_ITEMS = 1023;

} // namespace

using UiQuery::copyTree;

// Every screen the learner can reach, as a screen reader and a finger meet
// it: names, roles and press actions of the accessible tree, touch areas of
// the item tree and the contrast of every text, measured on the pixels. The
// rules walk whatever is on show, so a new screen is checked as it comes.
class TestAccessUi : public QObject
{
    Q_OBJECT

private:
    SampleCourse _course;
    std::unique_ptr<AppDriver> _driver;

    QQuickWindow *window() const { return _driver->window(); }

    // Screenshot, then every rule on what is shown.
    void audit(const QString &name)
    {
        QTest::qWait(700); // slide-ins and fades
        const QString path = _driver->screenshot(name);
        const QImage shot(path);
        QVERIFY2(!shot.isNull(), qPrintable(path));
        QCOMPARE(shot.size(), QSize(1080, 1920));

        const QStringList names = ScreenAudit::accessibilityProblems(window());
        QVERIFY2(names.isEmpty(), qPrintable(name + ":\n  " + names.join("\n  ")));
        const QStringList touches = ScreenAudit::touchProblems(window());
        QVERIFY2(touches.isEmpty(), qPrintable(name + ":\n  " + touches.join("\n  ")));
        STEP(readerAudit(name));
        QStringList low;
        for (const ScreenAudit::TextContrast &c : ScreenAudit::textContrasts(window(), shot)) {
            if (!c.shown) {
                qInfo().noquote() << "contrast" << name << "covered:" << c.text.left(30);
                continue;
            }
            const QString line =
                QStringLiteral("%1: \"%2\" %3 on %4 %5:1")
                    .arg(name, c.text.left(30), c.foreground.name(), c.background.name())
                    .arg(c.ratio, 0, 'f', 2);
            qInfo().noquote() << "contrast" << line;
            if (c.ratio < c.required)
                low << line + QStringLiteral(" (needs %1:1)").arg(c.required);
        }
        QVERIFY2(low.isEmpty(), qPrintable("text contrast too low:\n  " + low.join("\n  ")));
        const QStringList clipped = ScreenAudit::clipProblems(window());
        QVERIFY2(clipped.isEmpty(), qPrintable(name + ":\n  " + clipped.join("\n  ")));
        const QStringList toasts = ScreenAudit::toastProblems(window(), shot);
        QVERIFY2(toasts.isEmpty(), qPrintable(name + ":\n  " + toasts.join("\n  ")));
    }

    // What a screen reader and the keyboard meet beyond names and roles.
    void readerAudit(const QString &name)
    {
        const QStringList texts = ReaderAudit::unreadTexts(window());
        QVERIFY2(texts.isEmpty(), qPrintable(name + ":\n  " + texts.join("\n  ")));
        const QStringList beneath = ReaderAudit::offeredBeneath(window());
        QVERIFY2(beneath.isEmpty(), qPrintable(name + ":\n  " + beneath.join("\n  ")));
        const QStringList lists = ReaderAudit::listProblems(window());
        QVERIFY2(lists.isEmpty(), qPrintable(name + ":\n  " + lists.join("\n  ")));
        const QStringList keys = ReaderAudit::unreachableByTab(window());
        QVERIFY2(keys.isEmpty(), qPrintable(name + ":\n  " + keys.join("\n  ")));
    }

    // A picture with its own large bold words (a disabled one too): 3:1.
    void pictureLabel(const QString &shotName, const QString &objectName)
    {
        QQuickItem *item = _driver->find(objectName);
        QVERIFY2(item, qPrintable(objectName));
        const QImage shot(_driver->screenshot(shotName));
        const ScreenAudit::TextContrast c = ScreenAudit::pictureContrast(window(), shot, item);
        const QString line =
            QStringLiteral("%1: picture %2 %3 on %4 %5:1")
                .arg(shotName, objectName, c.foreground.name(), c.background.name())
                .arg(c.ratio, 0, 'f', 2);
        qInfo().noquote() << "contrast" << line;
        QVERIFY2(c.ratio >= ScreenAudit::LARGE_TEXT_CONTRAST, qPrintable(line));
    }

    // A child of the pager's card on show.
    QQuickItem *cardItem(const QString &name) const
    {
        QQuickItem *cards = _driver->find(QStringLiteral("cards"));
        auto *current = cards ? cards->property("currentItem").value<QQuickItem *>() : nullptr;
        return current ? UiQuery::childNamed(current, name) : nullptr;
    }

    // A finger pulling the item down by that many design units.
    void pullDown(QQuickItem *item, int designUnits)
    {
        QVERIFY(item);
        QQuickWindow *w = window();
        const qreal scale = w->width() / ScreenAudit::DESIGN_WIDTH;
        const QPoint start = item->mapToScene(QPointF(item->width() / 2, 60)).toPoint();
        QTest::mousePress(w, Qt::LeftButton, {}, start);
        for (int i = 1; i <= 12; ++i)
            QTest::mouseMove(w, start + QPoint(0, int(designUnits * scale * i / 12)), 16);
        QTest::qWait(50);
        QTest::mouseRelease(w, Qt::LeftButton, {}, start + QPoint(0, int(designUnits * scale)));
    }

    bool pressNamed(const QString &name)
    {
        // A pop-up slides in from below the screen first.
        _driver->waitFor([&] { return ScreenAudit::element(window(), name) != nullptr; }, 2000);
        QAccessibleInterface *element = ScreenAudit::element(window(), name);
        if (!element) {
            QStringList shown;
            for (QAccessibleInterface *e : ScreenAudit::interactiveElements(window()))
                shown << e->text(QAccessible::Name);
            qWarning() << "no element" << name << "among" << shown;
            return false;
        }
        return ScreenAudit::press(element);
    }

    void seed()
    {
        _driver->markPastFirstRun();
        LocalSaveData::init();
        LocalSaveData::setIsShowInfo(true);
        LocalSaveData::setEnableAlarm(true);
        LocalSaveData::setDidMigrate(true);
        LocalSaveData::close();
        AppDB db;
        QVERIFY(db.isOpen());
        for (int day = 1; day < 16; ++day)
            db.insertProgressData(0, day);
        for (int s = 0; s < 4; ++s)
            db.insertQuizData(0, s, 0);
        // One set of each status: studied, booked, due, not studied.
        db.updateProgressData(0, 0, ALL_ITEMS, 1, 0);
        db.updateProgressData(0, 1, ALL_ITEMS, 1, NOW + 2 * HOUR);
        db.updateProgressData(0, 2, ALL_ITEMS, 1, NOW - HOUR);
    }

    void startOnStudyRoom()
    {
        QVERIFY(copyTree(_course.path() + "/txt", _driver->contentRoot() + "/txt"));
        QVERIFY(copyTree(_course.path() + "/sen", _driver->contentRoot() + "/sen"));
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->waitFor([this] {
            QQuickItem *strip = _driver->find("setStrip");
            return strip && strip->opacity() == 1;
        }));
    }

private slots:
    void initTestCase()
    {
        // What a screen reader's bridge does: the controls then build
        // their accessible side.
        QAccessible::setActive(true);
        QVERIFY2(_course.build(), qPrintable(_course.output()));
    }
    void init()
    {
        _driver = std::make_unique<AppDriver>();
        _driver->setNow(NOW);
    }
    void cleanup() { _driver.reset(); }

    // A first start: the movie, then the attendance card, whose "확인"
    // pressed through the accessible interface closes it.
    void firstStart()
    {
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        if (_driver->find("introMovie")) {
            audit("access-intro-movie");
            // The first tap's toast over the movie, gone with the movie.
            _driver->app()->introMovie()->loaded();
            QVERIFY(_driver->tap("introMovie"));
            QVERIFY(_driver->waitForItem("toast"));
            audit("access-intro-movie-toast");
        }
        _driver->app()->introMovie()->end();
        QVERIFY(!ToastQueue::instance()->showing());
        QVERIFY(_driver->waitForItem("attendanceDialog"));
        audit("access-attendance-card");
        QVERIFY(pressNamed("확인"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
    }

    // The study room and what its buttons open, each pressed as a screen
    // reader presses it.
    void studyRoomAndWhatItOpens()
    {
        seed();
        startOnStudyRoom();
        audit("access-study-room");
        pictureLabel("access-study-room", "btnTest"); // locked

        QVERIFY(pressNamed("설정"));
        QVERIFY(_driver->waitForScreen(M::SETTINGS_SCREEN));
        audit("access-settings");
        // The alarm switch says what it did in a toast, over the settings.
        QVERIFY(pressNamed("알람설정"));
        QVERIFY(_driver->waitForItem("toast"));
        audit("access-settings-toast");
        QVERIFY(pressNamed("알람설정"));
        QVERIFY(_driver->waitFor([] { return !ToastQueue::instance()->showing(); }, 6000));
        QVERIFY(_driver->tapItem(_driver->find("settingRow0")));
        QVERIFY(_driver->waitForItem("tutorInfo"));
        audit("access-settings-tutor");
        QVERIFY(pressNamed("닫기"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QVERIFY(pressNamed("닫기"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));

        QVERIFY(pressNamed("레슨 목록"));
        QVERIFY(_driver->waitForScreen(M::MONTH_LIST_SCREEN));
        audit("access-lesson-list");
        QVERIFY(pressNamed("닫기"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));

        QVERIFY(pressNamed("출석표 보기"));
        QVERIFY(_driver->waitForItem("attendanceDialog"));
        QVERIFY(pressNamed("확인"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));

        QVERIFY(pressNamed("다음 레슨"));
        QVERIFY(_driver->waitFor([this] { return _driver->text("lessonLabel").contains("2"); }));
        QVERIFY(pressNamed("이전 레슨"));
        QVERIFY(_driver->waitFor([this] { return _driver->text("lessonLabel").contains("1"); }));

        // The locked test button says why in a toast.
        QVERIFY(pressNamed("테스트, 잠김"));
        QVERIFY(_driver->waitForItem("toast"));
        audit("access-toast");

        _driver->back();
        QVERIFY(_driver->waitForItem("confirmDialog"));
        audit("access-exit-question");
        QVERIFY(pressNamed("취소"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));

        // The full review-time chooser, as the pager opens it.
        auto *chooser = new AlarmSettingDialog(1, false);
        // The caller removes the chooser, as the pager does.
        double closedWith = 0;
        connect(chooser, &AlarmSettingDialog::close, this, [&closedWith](double moment) {
            closedWith = moment;
            PopUpManager::instance()->removeAll();
        });
        chooser->show();
        QVERIFY(_driver->waitForItem("alarmSettingDialog"));
        audit("access-review-chooser");
        QVERIFY(pressNamed("1주일 뒤 복습"));
        QCOMPARE(chooser->selectedIndex(), 1);
        QVERIFY(pressNamed("닫기"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QCOMPARE(closedWith, -1.0);
    }

    // A set's list, the short chooser it opens, and the screen a row opens.
    void studyListAndBeyond()
    {
        seed();
        startOnStudyRoom();
        QVERIFY(pressNamed("세트 1, 학습 완료"));
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        QVERIFY(_driver->waitForScreenReady());
        QVERIFY(_driver->find("studyRow0"));
        audit("access-study-list");

        // Whatever screen a row opens (the item pager) is walked as it is.
        QVERIFY(_driver->tap("studyRow0"));
        QVERIFY(
            _driver->waitFor([this] { return _driver->currentScreen() == M::STUDY_ITEM_SCREEN; }));
        QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
        // The card's texts fade in one after the other.
        QVERIFY(_driver->waitFor([this] {
            QQuickItem *content = cardItem("content");
            return content && content->opacity() == 1;
        }));
        audit("access-study-item");
        // The star's toast over the card.
        QVERIFY(_driver->tap("btnFavor"));
        QVERIFY(_driver->waitForItem("toast"));
        audit("access-pager-toast");
        QVERIFY(_driver->waitFor([] { return !ToastQueue::instance()->showing(); }, 4000));

        // The word bar above the card.
        pullDown(cardItem("textArea"), 180);
        QVERIFY(_driver->waitFor(
            [this] {
                QQuickItem *bar = cardItem("wordBar");
                return bar && bar->property("shown").toBool();
            },
            3000));
        audit("access-pager-word-bar");
        QCOMPARE(_driver->currentScreen(), M::STUDY_ITEM_SCREEN);
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        QVERIFY(_driver->waitForScreenReady());
        QVERIFY(_driver->find("studyRow0"));

        // The short chooser; its close button leaves the list.
        QVERIFY(_driver->tap("btnReserve"));
        QVERIFY(_driver->waitForItem("alarmSettingDialog"));
        audit("access-review-chooser-short");
        QVERIFY(pressNamed("닫기"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
    }

    void quiz()
    {
        seed();
        AppDB db;
        for (int set = 3; set < 4; ++set)
            db.updateProgressData(0, set, ALL_ITEMS, 1, 0);
        startOnStudyRoom();
        pictureLabel("access-study-room-test-ready", "btnTest");
        QVERIFY(pressNamed("테스트"));
        QVERIFY(_driver->waitForScreen(M::QUIZ_SCREEN));
        QVERIFY(_driver->waitForItem("choice0", 20000));
        audit("access-quiz");

        // The choices are one group of radio buttons: the default action picks
        // one, and picking another leaves only that one checked.
        auto checked = [&](const QString &name) {
            QAccessibleInterface *e = ReaderAudit::elementOf(window(), name);
            return e ? int(e->state().checked) : -1;
        };
        for (int row = 0; row < 5; ++row) {
            QAccessibleInterface *e =
                ReaderAudit::elementOf(window(), "choice" + QString::number(row));
            QVERIFY(e);
            QCOMPARE(e->role(), QAccessible::RadioButton);
            QVERIFY(e->state().checkable);
            QCOMPARE(checked("choice" + QString::number(row)), 0);
            QCOMPARE(e->parent()->role(), QAccessible::List);
        }
        QVERIFY(ReaderAudit::doDefaultAction(ReaderAudit::elementOf(window(), "choice1")));
        QVERIFY(_driver->waitFor([&] { return checked("choice1") == 1; }, 3000));
        QVERIFY(ReaderAudit::doDefaultAction(ReaderAudit::elementOf(window(), "choice3")));
        QVERIFY(_driver->waitFor([&] { return checked("choice3") == 1; }, 3000));
        QCOMPARE(checked("choice1"), 0);
        // Checked, the answer begins with whether the pick was right.
        QVERIFY(pressNamed("정답 확인"));
        QVERIFY(_driver->waitForItem("answerText"));
        QAccessibleInterface *answer = ReaderAudit::elementOf(window(), "answerText");
        QVERIFY(answer);
        const QString said = answer->text(QAccessible::Name);
        QVERIFY2(said.startsWith("정답. ") || said.startsWith("오답. "), qPrintable(said));
        audit("access-quiz-answer");
    }

    // Each checkable control changes state through its default action, as a
    // screen reader's "activate" runs it, and says so; a second one undoes it.
    void checkables_data()
    {
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("objectName");
        // Unchecked once the control is on: the other choices of its setting.
        QTest::addColumn<QString>("other");
        QTest::addRow("review day")
            << QStringLiteral("chooser") << QStringLiteral("choice1") << QStringLiteral("choice0");
        QTest::addRow("alarm switch")
            << QStringLiteral("settings") << QStringLiteral("settingRow1") << QString();
        QTest::addRow("background play switch")
            << QStringLiteral("settings") << QStringLiteral("settingRow2") << QString();
        QTest::addRow("dock mode")
            << QStringLiteral("pager") << QStringLiteral("modeSwitch") << QString();
        QTest::addRow("list selection")
            << QStringLiteral("select") << QStringLiteral("studyRow2") << QString();
    }
    void checkables()
    {
        QFETCH(QString, screen);
        QFETCH(QString, objectName);
        QFETCH(QString, other);
        seed();
        STEP(startOnStudyRoom());
        if (screen == "chooser") {
            auto *chooser = new AlarmSettingDialog(1, false);
            connect(chooser, &AlarmSettingDialog::close, this,
                    [] { PopUpManager::instance()->removeAll(); });
            chooser->show();
            QVERIFY(_driver->waitForItem("alarmSettingDialog"));
            QTest::qWait(PopUpManager::SLIDE_IN_MS + 100);
        } else if (screen == "settings") {
            QVERIFY(pressNamed("설정"));
            QVERIFY(_driver->waitForScreen(M::SETTINGS_SCREEN));
        } else {
            QVERIFY(pressNamed("세트 1, 학습 완료"));
            QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
            QVERIFY(_driver->waitForScreenReady());
            if (screen == "select") {
                QVERIFY(pressNamed("선택"));
            } else {
                QVERIFY(pressNamed("전체 학습"));
                QVERIFY(_driver->waitForScreen(M::STUDY_ITEM_SCREEN));
            }
        }
        auto state = [&](const QString &name) {
            QAccessibleInterface *e = ReaderAudit::elementOf(window(), name);
            if (!e)
                return -1;
            return int(e->state().checked);
        };
        QVERIFY(_driver->waitFor([&] { return state(objectName) >= 0; }));
        const int before = state(objectName);
        QCOMPARE(ReaderAudit::elementOf(window(), objectName)->role(), QAccessible::CheckBox);
        for (int flip = 1; flip <= 2; ++flip) {
            QAccessibleInterface *e = ReaderAudit::elementOf(window(), objectName);
            const QString name = e->text(QAccessible::Name);
            QVERIFY(ReaderAudit::doDefaultAction(e));
            const int wanted = flip == 1 ? 1 - before : before;
            QVERIFY2(_driver->waitFor([&] { return state(objectName) == wanted; }, 3000),
                     qPrintable(QStringLiteral("\"%1\" stays %2 (actions %3)")
                                    .arg(name)
                                    .arg(1 - wanted)
                                    .arg(e->actionInterface()->actionNames().join(", "))));
            if (!other.isEmpty() && wanted == 1)
                QCOMPARE(state(other), 0);
        }
    }

    // A pop-up takes the focus from what opened it and gives it back; the
    // keyboard's Enter acts on the focused control.
    void popUpFocus()
    {
        seed();
        STEP(startOnStudyRoom());
        QAccessibleInterface *cat = ReaderAudit::elementOf(window(), "cat");
        QVERIFY(cat);
        auto *catTap = qobject_cast<QQuickItem *>(cat->object());
        catTap->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window(), Qt::Key_Return);
        QVERIFY(_driver->waitForItem("attendanceDialog"));
        QQuickItem *dialog = _driver->find("attendanceDialog");
        QVERIFY(_driver->waitFor([&] {
            QQuickItem *focus = window()->activeFocusItem();
            return focus && dialog->isAncestorOf(focus);
        }));
        // Tab goes round the card's own controls, not to the room beneath.
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            QVERIFY(_driver->waitFor([&] {
                QQuickItem *focus = window()->activeFocusItem();
                return focus && dialog->isAncestorOf(focus);
            }));
        }
        QVERIFY(pressNamed("확인"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QVERIFY(_driver->waitFor([&] { return window()->activeFocusItem() == catTap; }));
    }

    void forcedUpdate()
    {
        _driver->writeRemoteSettings(
            "{\"version_ios\":\"1.0.0\",\"version_and\":\"1.0.10\",\"isForceUpdate\":\"true\"}");
        _driver->markPastFirstRun();
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForItem("alertView"));
        audit("access-forced-update");
        // The alert has the focus, and Tab goes round its button only.
        QQuickItem *alert = _driver->find("alertView");
        auto inAlert = [&] {
            QQuickItem *focus = window()->activeFocusItem();
            return focus && alert->isAncestorOf(focus);
        };
        QVERIFY(_driver->waitFor(inAlert));
        for (int i = 0; i < 3; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            QVERIFY(_driver->waitFor(inAlert));
        }
    }

    // An alert over the study room takes the focus from the control that had
    // it, keeps Tab to itself and gives the focus back when answered.
    void alertFocus()
    {
        seed();
        STEP(startOnStudyRoom());
        QAccessibleInterface *cat = ReaderAudit::elementOf(window(), "cat");
        QVERIFY(cat);
        auto *catTap = qobject_cast<QQuickItem *>(cat->object());
        catTap->forceActiveFocus(Qt::TabFocusReason);
        int answered = -2;
        Platform::alert()->show(QStringLiteral("정보"),
                                QStringLiteral("인터넷연결을 확인해주세요."),
                                {QStringLiteral("확인"), QStringLiteral("취소")}, false, this,
                                [&answered](int button) { answered = button; });
        QVERIFY(_driver->waitForItem("alertView"));
        QQuickItem *alert = _driver->find("alertView");
        auto inAlert = [&] {
            QQuickItem *focus = window()->activeFocusItem();
            return focus && alert->isAncestorOf(focus);
        };
        QVERIFY(_driver->waitFor(inAlert));
        QSet<QQuickItem *> visited;
        for (int i = 0; i < 4; ++i) {
            QTest::keyClick(window(), Qt::Key_Tab);
            QVERIFY(_driver->waitFor(inAlert));
            visited.insert(window()->activeFocusItem());
        }
        QCOMPARE(visited.size(), 2);
        // Nothing beneath is offered while it shows.
        QVERIFY(!ReaderAudit::elementOf(window(), "cat"));
        QVERIFY(pressNamed("취소"));
        QVERIFY(_driver->waitFor([&] { return answered == 1; }));
        QVERIFY(_driver->waitFor([&] { return window()->activeFocusItem() == catTap; }));
    }
};

QTEST_MAIN(TestAccessUi)
#include "tst_access_ui.moc"
