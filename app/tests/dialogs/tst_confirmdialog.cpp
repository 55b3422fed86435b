/*
 * Opens the app's pop-ups on a real QML layer and checks where they come to rest, how their parts
 * are laid out and what their buttons do. renderLayer() builds the layer's view for a design
 * height, show() puts a dialog on the shared PopUpManager, and itemNamed() finds the resulting
 * items by object name. The tests of callbacks and closing work on the dialogs and the manager
 * alone, without a view. Manager, design height and week stamps are global, so init() and
 * cleanup() bring the height and the layer back to a known state around each test.
 */
#include "appdata/AppSettings.h"
#include "manager/AttendanceManager.h"
#include "manager/PromotionEntry.h"
#include "view/container/ADContainer.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/AttendanceDialog.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"
#include "view/container/QuizResultDialog.h"
#include "view/container/TutorInfoContainer.h"
#include "view/screens/IntroScreen.h"

#include <QImage>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <memory>

namespace {

// Searches depth first through the visual children. QObject::findChild follows ownership instead,
// which need not match the tree of items on screen. A null root gives null, so a failed lookup can
// be passed on.
QQuickItem *itemNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    if (root->objectName() == name)
        return root;
    for (QQuickItem *child : root->childItems()) {
        if (QQuickItem *found = itemNamed(child, name))
            return found;
    }
    return nullptr;
}

// The pop-ups whose views the layer sizes and places.
enum class Kind {
    Confirm,
    OneButtonConfirm,
    AlarmFull,
    AlarmSimple,
    Attendance,
    QuizResult,
    Tutor
};

// The pointers are not kept: a dialog that is shown is in the hands of the pop-up layer from then
// on, and cleanup() empties that layer.
void open(Kind kind)
{
    switch (kind) {
    case Kind::Confirm:
        (new ConfirmDialog("확인 메세지", "앱을 종료하시겠습니까?", 350, "종  료", true))->show();
        break;
    case Kind::OneButtonConfirm:
        (new ConfirmDialog("정보", "인터넷연결을 확인해주세요.", 330, "확   인", false))->show();
        break;
    case Kind::AlarmFull:
        (new AlarmSettingDialog(1))->show();
        break;
    case Kind::AlarmSimple:
        (new AlarmSettingDialog(0, true))->show();
        break;
    case Kind::Attendance:
        (new AttendanceDialog)->show();
        break;
    case Kind::QuizResult:
        (new QuizResultDialog(100))->show();
        break;
    case Kind::Tutor:
        // Makes and shows its own pop-up through a static call, so there is nothing to construct
        // here.
        TutorInfoContainer::show();
        break;
    }
}

} // namespace

class TestConfirmDialog : public QObject
{
    Q_OBJECT

private:
    // Declared before the view so that it is destroyed after it: items must not outlive the engine
    // that made them.
    std::unique_ptr<QQmlEngine> _engine;
    std::unique_ptr<QQuickItem> _layerView;

    // One instance for all the tests, so a pop-up left open would be seen by the next one.
    PopUpManager *layer() { return PopUpManager::instance(); }

    // The pop-up layer's view over a stage of the given design height.
    QQuickItem *renderLayer(int designHeight)
    {
        // Set before the view is created, so that what is built from here on sees the right
        // height. Call this once per test: a second call would replace the engine while the
        // earlier view still exists.
        AppSettings::height = designHeight;
        _engine = std::make_unique<QQmlEngine>();
        // Lets the import below find the Vembrik module among the compiled-in resources.
        _engine->addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(_engine.get());
        component.setData("import Vembrik\nPopUpLayer { width: 640; height: " +
                              QByteArray::number(designHeight) + " }",
                          QUrl());
        // create() hands the object to the caller, so the pointer owns it. If creation fails the
        // pointer is null, the errors are logged and the caller's QVERIFY stops the test.
        _layerView.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!_layerView)
            qWarning() << component.errorString();
        return _layerView.get();
    }

    // Where a pop-up's view lies on the stage, once its slide-in is over.
    QRectF restingPlace(QQuickItem *view)
    {
        // The entry that carries the slide animation lies two levels above the view. A null view,
        // or one without parents, leads to the empty rectangle below.
        QQuickItem *entry = view && view->parentItem() ? view->parentItem()->parentItem() : nullptr;
        QObject *slide =
            entry ? entry->findChild<QObject *>(QStringLiteral("popUpSlide")) : nullptr;
        // An empty rectangle if there is no slide or it still runs after 3 s, so a comparison
        // fails instead of measuring a pop-up on its way.
        if (!slide || !QTest::qWaitFor([&] { return !slide->property("running").toBool(); }, 3000))
            return QRectF();
        // Given in the stage's coordinates, which are the design units the tables use.
        return view->mapRectToItem(_layerView.get(), QRectF(0, 0, view->width(), view->height()));
    }

private slots:
    void init() { AppSettings::height = 1138; }
    void cleanup()
    {
        layer()->removeAll();
        // Closed dialogs are only marked for deletion, and the event loop would delete them later.
        // Sending those events now frees them while view and engine still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _layerView.reset();
        _engine.reset();
    }

    void layout_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("hasNo");
        QTest::addColumn<int>("yesX");
        QTest::addColumn<int>("yesWidth");
        QTest::addColumn<int>("buttonY");
        QTest::addColumn<int>("restY");
        // The panel is 520 wide on a stage of 640. It rests at (1138 - 350) / 2 = 394, and the
        // buttons lie 95 above its foot: 350 - 95 = 255.
        QTest::addRow("two buttons, default height") << 350 << true << 268 << 222 << 255 << 394;
        // Without the second button the first spans the panel with 20 to spare on either side: 20
        // + 480 + 20 = 520.
        QTest::addRow("one button, 330 high") << 330 << false << 20 << 480 << 235 << 404;
        QTest::addRow("lower panel moves the buttons up")
            << 300 << true << 268 << 222 << 205 << 419;
    }
    void layout()
    {
        QFETCH(int, height);
        QFETCH(bool, hasNo);
        QFETCH(int, yesX);
        QFETCH(int, yesWidth);
        QFETCH(int, buttonY);
        QFETCH(int, restY);
        auto *d = new ConfirmDialog("정보", "인터넷연결을 확인해주세요.", height, "확   인", hasNo);
        // The view lays the panel and the buttons out from the backend's meaning.
        QVERIFY(renderLayer(1138));
        d->show();
        QQuickItem *view = itemNamed(_layerView.get(), QStringLiteral("confirmDialog"));
        QVERIFY(view);
        auto *yes = itemNamed(view, QStringLiteral("confirmYes"));
        auto *no = itemNamed(view, QStringLiteral("confirmNo"));
        // Both buttons exist in either case; a dialog with one button only hides the other.
        QVERIFY(yes && no);
        QCOMPARE(int(view->implicitHeight()), height);
        QCOMPARE(int(yes->x()), yesX);
        QCOMPARE(int(yes->width()), yesWidth);
        QCOMPARE(int(yes->y()), buttonY);
        QCOMPARE(no->isVisible(), hasNo);
        QCOMPARE(int(no->y()), buttonY);
        QCOMPARE(d->labelNo(), QStringLiteral("취  소"));
        QCOMPARE(restingPlace(view), QRectF(60, restY, 520, height));
        // The newest pop-up is the last row of the model.
        const QModelIndex top = layer()->index(layer()->count() - 1);
        QCOMPARE(top.data(PopUpManager::ModalRole).toBool(), true);
    }

    void slideInComesToRest_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("designHeight");
        QTest::addColumn<QString>("view");
        QTest::addColumn<QRectF>("rest");
        // Centred by the panel's own height, truncated.
        QTest::addRow("exit question")
            << int(Kind::Confirm) << 1138 << "confirmDialog" << QRectF(60, 394, 520, 350);
        QTest::addRow("one-button notice")
            << int(Kind::OneButtonConfirm) << 1138 << "confirmDialog" << QRectF(60, 404, 520, 330);
        // (1137 - 350) / 2 is 393.5, cut to 393.
        QTest::addRow("odd design height")
            << int(Kind::Confirm) << 1137 << "confirmDialog" << QRectF(60, 393, 520, 350);
        QTest::addRow("quiz result")
            << int(Kind::QuizResult) << 1138 << "quizResultDialog" << QRectF(60, 264, 520, 610);
        // Narrower than the others, so it also starts further in: (640 - 510) / 2 = 65.
        QTest::addRow("tutor introduction")
            << int(Kind::Tutor) << 1138 << "tutorInfo" << QRectF(65, 229, 510, 680);
        // The chooser and the attendance card rest as if 620 high.
        QTest::addRow("review-time chooser")
            << int(Kind::AlarmFull) << 1138 << "alarmSettingDialog" << QRectF(60, 259, 520, 610);
        // By its own height of 410 it would rest at 364; with 620 for both it is (1138 - 620) / 2
        // = 259.
        QTest::addRow("simple chooser rests where the full one does")
            << int(Kind::AlarmSimple) << 1138 << "alarmSettingDialog" << QRectF(60, 259, 520, 410);
        // (1137 - 620) / 2 is 258.5, cut to 258.
        QTest::addRow("simple chooser, odd design height")
            << int(Kind::AlarmSimple) << 1137 << "alarmSettingDialog" << QRectF(60, 258, 520, 410);
        QTest::addRow("attendance card")
            << int(Kind::Attendance) << 1138 << "attendanceDialog" << QRectF(60, 259, 520, 605);
    }
    void slideInComesToRest()
    {
        QFETCH(int, kind);
        QFETCH(int, designHeight);
        QFETCH(QString, view);
        QFETCH(QRectF, rest);
        QVERIFY(renderLayer(designHeight));
        // No event loop runs between this and the check of the starting place, so the slide has
        // not moved the view yet. restingPlace() then waits for its end.
        open(Kind(kind));
        QQuickItem *shown = itemNamed(_layerView.get(), view);
        QVERIFY(shown);
        QCOMPARE(shown->implicitHeight(), rest.height());
        // From the bottom edge of the design space up.
        QCOMPARE(shown->mapToItem(_layerView.get(), QPointF(0, 0)).y(), qreal(designHeight));
        QCOMPARE(restingPlace(shown), rest);
    }

    void promotionCentredWithoutSlide_data()
    {
        // The tallest picture allowed is 1138 less twice 30 for the margins, 10 for the card's
        // border, 15 for the gap and 45 for the button: 1008.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("shown");
        // Too tall for the screen at 510 wide: scaled down, aspect kept, so
        // the card and "닫 기" stay on the 1138-high screen with 30 to spare
        // above and below.
        QTest::addRow("very tall 510x2000") << QSize(510, 2000) << QSizeF(257, 1008);
        // 1000 * 1008 / 4096 = 246.09, rounded to 246.
        QTest::addRow("tallest 1000x4096") << QSize(1000, 4096) << QSizeF(246, 1008);
        // 510 * 100 / 2000 = 25.5, rounded up to 26.
        QTest::addRow("very wide 2000x100") << QSize(2000, 100) << QSizeF(510, 26);
        QTest::addRow("widest 4096x1000") << QSize(4096, 1000) << QSizeF(510, 125);
        QTest::addRow("small, scaled up") << QSize(255, 300) << QSizeF(510, 600);
        QTest::addRow("square") << QSize(1020, 1020) << QSizeF(510, 510);
        QTest::addRow("landscape") << QSize(400, 200) << QSizeF(510, 255);
        // Exactly at the limit, so it must not be scaled.
        QTest::addRow("just fits") << QSize(510, 1008) << QSizeF(510, 1008);
    }
    void promotionCentredWithoutSlide()
    {
        QFETCH(QSize, picture);
        QFETCH(QSizeF, shown);
        QVERIFY(renderLayer(1138));
        // Handed its picture: nothing is fetched.
        PromotionEntry entry;
        entry.load = QStringLiteral("false");
        ADContainer *ad = IntroScreen::showPromotion(entry);
        QImage image(picture, QImage::Format_RGB32);
        image.fill(Qt::white);
        // The picture arrives after the pop-up is shown, so the view has to take its size from the
        // change.
        ad->setPicture(image);
        QQuickItem *view = itemNamed(_layerView.get(), QStringLiteral("promotion"));
        QVERIFY(view);
        QQuickItem *card = itemNamed(view, QStringLiteral("promotionCard"));
        QQuickItem *face = itemNamed(view, QStringLiteral("promotionPicture"));
        QQuickItem *close = itemNamed(view, QStringLiteral("promotionClose"));
        QVERIFY(card && face && close);
        // The picture set 5 into its white card.
        QCOMPARE(face->position(), QPointF(5, 5));
        QCOMPARE(face->size(), shown);
        QCOMPARE(card->size(), shown + QSizeF(10, 10));
        // The view is as wide as the wider of card and button. In these rows that is the card, 256
        // at the least, so its x comes to 0.
        const qreal width = std::max(card->width(), 180.0);
        // Picture, card border, gap and button from top to bottom. For the picture that just fits
        // this is 1078, which leaves 30 above and below.
        const qreal height = shown.height() + 10 + 15 + 45;
        QCOMPARE(view->implicitWidth(), width);
        QCOMPARE(view->implicitHeight(), height);
        QCOMPARE(card->x(), (width - card->width()) / 2);
        // "닫 기" centred (to the half unit anchors round) 15 under the card.
        QVERIFY(qAbs(close->x() - (width - 180) / 2) <= 0.5);
        QCOMPARE(close->y(), shown.height() + 10 + 15);
        QCOMPARE(close->size(), QSizeF(180, 45));
        // At the centre at once: no slide; all of it on the screen.
        const QRectF onStage = view->mapRectToItem(_layerView.get(), QRectF(0, 0, width, height));
        QCOMPARE(onStage, QRectF((640 - width) / 2, (1138 - height) / 2, width, height));
        QVERIFY(onStage.top() >= 0 && onStage.bottom() <= 1138);
    }

    // The button at the card's foot inside its panel, and each stamp's place
    // named by its weekday.
    void attendanceCardHoldsItsButtonAndWeekdays()
    {
        // The card takes its days from this shared list, filled here by hand so that the weekdays
        // do not depend on the date of the run.
        AttendanceManager::weekTimeStamp.clear();
        // Monday 21 to Monday 28 December 2026; today is the 28th.
        for (int day = 21; day <= 28; ++day)
            AttendanceManager::weekTimeStamp.append(
                AttendanceManager::midnightOf(QDate(2026, 12, day)));
        QVERIFY(renderLayer(1138));
        open(Kind::Attendance);
        QQuickItem *view = itemNamed(_layerView.get(), QStringLiteral("attendanceDialog"));
        QVERIFY(view);
        QQuickItem *confirm = itemNamed(view, QStringLiteral("attendanceConfirm"));
        QVERIFY(confirm);
        const QRectF panel(0, 0, view->width(), view->height());
        // The button's place is given relative to its parent, so it is mapped into the view before
        // it is compared with the panel.
        const QRectF button =
            confirm->mapRectToItem(view, QRectF(0, 0, confirm->width(), confirm->height()));
        QVERIFY2(panel.contains(button), qPrintable(QStringLiteral("button %1..%2 in %3")
                                                        .arg(button.top())
                                                        .arg(button.bottom())
                                                        .arg(panel.height())));
        const QStringList weekdays = {"월", "화", "수", "목", "금", "토", "일"};
        // Only the seven days before today have a named place checked here; the eighth stamp is
        // today, again a Monday.
        for (int day = 0; day < 7; ++day) {
            QQuickItem *label = itemNamed(view, QStringLiteral("weekday%1").arg(day));
            QVERIFY(label);
            QCOMPARE(label->property("text").toString(), weekdays.at(day));
        }
        // Leaves the shared list empty for the tests that follow.
        AttendanceManager::weekTimeStamp.clear();
    }

    void promotionCardBeforeItsPicture()
    {
        PromotionEntry entry;
        entry.load = QStringLiteral("false");
        // Lives on the stack and never goes through the layer. It is declared before the view, so
        // it outlives the view that refers to it.
        ADContainer ad(entry);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Vembrik\nADContainer {}", QUrl());
        // The pop-up is handed over while the view is being created, so its bindings have it from
        // their first evaluation.
        std::unique_ptr<QObject> view(
            component.createWithInitialProperties({{"popUp", QVariant::fromValue(&ad)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        auto *card = view->findChild<QQuickItem *>(QStringLiteral("promotionCard"));
        QVERIFY(card);
        // Hidden, and 70% of the design height until the picture is in.
        QVERIFY(!card->isVisible());
        // 70% of 1138 is 796.6, cut to 796; the width is the picture's 510 plus the border of 10.
        QCOMPARE(card->size(), QSizeF(520, 796));
    }

    void defaults()
    {
        ConfirmDialog d("확인 메세지", "앱을 종료하시겠습니까?");
        QCOMPARE(d.panelHeight(), 350);
        QCOMPARE(d.labelYes(), QStringLiteral("확  인"));
        QVERIFY(d.hasNo());
    }

    void yesRunsOnceThenCloses()
    {
        auto *d = new ConfirmDialog("t", "m");
        int yes = 0, no = 0;
        d->setYesCallback([&] { ++yes; });
        d->setNoCallback([&] { ++no; });
        d->show();
        QVERIFY(layer()->isOpen(d));
        // Turns null by itself when the dialog is deleted, which is how the end of the test sees
        // it.
        QPointer<ConfirmDialog> guard(d);
        d->pressYes();
        // The dialog is closed but not yet deleted, so it can still be pressed, as a fast double
        // tap would do. Neither this nor the "no" after it may run a callback.
        d->pressYes();
        d->pressNo();
        QCOMPARE(yes, 1);
        QCOMPARE(no, 0);
        // It leaves the layer at once; only the deletion waits for the event loop.
        QCOMPARE(layer()->count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard.isNull());
    }

    void buttonWithoutCallbackJustCloses()
    {
        auto *d = new ConfirmDialog("t", "m");
        d->show();
        d->pressNo();
        QCOMPARE(layer()->count(), 0);
    }

    void oneButtonDialogNeverRunsNo()
    {
        auto *d = new ConfirmDialog("t", "m", 330, "확   인", false);
        int no = 0;
        d->setNoCallback([&] { ++no; });
        d->show();
        // Ignored altogether: no callback runs and the dialog stays open. Only "yes" closes it.
        d->pressNo();
        QCOMPARE(no, 0);
        QVERIFY(layer()->isOpen(d));
        d->pressYes();
        QCOMPARE(layer()->count(), 0);
    }

    void callbackThatOpensAnotherDialog()
    {
        auto *first =
            new ConfirmDialog("연결끊김", "네트워크 연결을 확인해주세요.", 350, "재시도", true);
        ConfirmDialog *second = nullptr;
        // The case of a retry that fails again: the new dialog opens while the press on the old
        // one is still being handled.
        first->setYesCallback([&] {
            second =
                new ConfirmDialog("연결끊김", "네트워크 연결을 확인해주세요.", 350, "재시도", true);
            second->show();
        });
        first->show();
        first->pressYes();
        QCOMPARE(layer()->count(), 1);
        // The first dialog has to take itself off the layer, not whatever is on top, or the new
        // one would vanish instead.
        QCOMPARE(layer()->top(), second);
        QVERIFY(!layer()->isOpen(first));
    }

    void removeAllRunsNoCallback()
    {
        int calls = 0;
        for (int i = 0; i < 3; ++i) {
            auto *d = new ConfirmDialog("t", QString::number(i));
            d->setYesCallback([&] { ++calls; });
            d->setNoCallback([&] { ++calls; });
            d->show();
        }
        QCOMPARE(layer()->count(), 3);
        // The last one shown lies on top, here the one with the message "2".
        QCOMPARE(layer()->top()->property("content").toString(), QStringLiteral("2"));
        layer()->removeAll();
        QCOMPARE(layer()->count(), 0);
        // The count is checked only after the dialogs are really deleted, so a callback run from
        // their destruction would be noticed too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(calls, 0);
    }
};

// Quick items need a GUI application, so the variant without one would not do here.
QTEST_MAIN(TestConfirmDialog)
#include "tst_confirmdialog.moc"
