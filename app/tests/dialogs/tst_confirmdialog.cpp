#include "appdata/AppSettings.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"

#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <memory>

class TestConfirmDialog : public QObject
{
    Q_OBJECT

private:
    PopUpManager *layer() { return PopUpManager::instance(); }

private slots:
    void init() { AppSettings::height = 1138; }
    void cleanup()
    {
        layer()->removeAll();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void layout_data()
    {
        QTest::addColumn<int>("height");
        QTest::addColumn<bool>("hasNo");
        QTest::addColumn<int>("yesX");
        QTest::addColumn<int>("yesWidth");
        QTest::addColumn<int>("buttonY");
        QTest::addColumn<int>("restY");
        QTest::addRow("two buttons, default height") << 350 << true << 268 << 222 << 255 << 394;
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
        // The view lays the buttons out from the backend's meaning.
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData("import Vembrik\nConfirmDialog {}", QUrl());
        std::unique_ptr<QObject> view(
            component.createWithInitialProperties({{"popUp", QVariant::fromValue(d)}}));
        QVERIFY2(view, qPrintable(component.errorString()));
        auto *yes = view->findChild<QQuickItem *>(QStringLiteral("confirmYes"));
        auto *no = view->findChild<QQuickItem *>(QStringLiteral("confirmNo"));
        QVERIFY(yes && no);
        QCOMPARE(int(yes->x()), yesX);
        QCOMPARE(int(yes->width()), yesWidth);
        QCOMPARE(int(yes->y()), buttonY);
        QCOMPARE(no->isVisible(), hasNo);
        QCOMPARE(int(no->y()), buttonY);
        QCOMPARE(d->labelNo(), QStringLiteral("취  소"));
        d->show();
        const QModelIndex top = layer()->index(layer()->count() - 1);
        QCOMPARE(top.data(PopUpManager::TargetYRole).toInt(), restY);
        QCOMPARE(top.data(PopUpManager::ModalRole).toBool(), true);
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
        QPointer<ConfirmDialog> guard(d);
        d->pressYes();
        d->pressYes();
        d->pressNo();
        QCOMPARE(yes, 1);
        QCOMPARE(no, 0);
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
        first->setYesCallback([&] {
            second =
                new ConfirmDialog("연결끊김", "네트워크 연결을 확인해주세요.", 350, "재시도", true);
            second->show();
        });
        first->show();
        first->pressYes();
        QCOMPARE(layer()->count(), 1);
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
        QCOMPARE(layer()->top()->property("content").toString(), QStringLiteral("2"));
        layer()->removeAll();
        QCOMPARE(layer()->count(), 0);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCOMPARE(calls, 0);
    }
};

QTEST_MAIN(TestConfirmDialog)
#include "tst_confirmdialog.moc"
