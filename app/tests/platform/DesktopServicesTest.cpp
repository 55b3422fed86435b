/*
 * Drives the desktop service backends and the registry behind Platform through their public calls,
 * with signal spies and callbacks recording the results. Services are mostly built on the stack of
 * their own test, so they share no state; the registry is static, and the test that fills it
 * resets it before returning. Expected warnings are registered before the call that logs them,
 * because Qt Test fails a test whose expected message never comes. Functions ending in _data
 * supply the rows for the test of the same name.
 */
#include "DesktopServicesTest.h"

#include "platform/api/Platform.h"
#include "platform/desktop/DesktopAlertService.h"
#include "platform/desktop/DesktopAppStateService.h"
#include "platform/desktop/DesktopBackgroundService.h"
#include "platform/desktop/DesktopDeviceInfoService.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/DesktopToastService.h"
#include "platform/fake/FakePlatform.h"

#include <QGuiApplication>
#include <QPointer>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

// The answers are given in order to an alert with two buttons, so 0 and 1 are button indexes and
// -1 is a dismissal. closedWith holds what the callback must have received at the end.
void DesktopServicesTest::alertRunsOnCloseOnceForAValidAnswer_data()
{
    QTest::addColumn<bool>("cancellable");
    QTest::addColumn<QList<int>>("answers");
    QTest::addColumn<QList<int>>("closedWith");

    // The 1 closes the alert; the 0 that follows finds nothing to close and must not reach the
    // callback.
    QTest::addRow("button") << false << QList<int>{1, 0} << QList<int>{1};
    // With two buttons, 2 is one past the last index, and -5 is neither an index nor the dismissal
    // value. Both leave the alert open for the 0.
    QTest::addRow("out of range ignored") << false << QList<int>{2, -5, 0} << QList<int>{0};
    QTest::addRow("dismissal refused") << false << QList<int>{-1, 1} << QList<int>{1};
    QTest::addRow("dismissal") << true << QList<int>{-1, 0} << QList<int>{-1};
}

void DesktopServicesTest::alertRunsOnCloseOnceForAValidAnswer()
{
    // Rejected answers must leave the alert open, and the first accepted one must close it, run
    // the callback and emit alertClosed exactly once.
    QFETCH(bool, cancellable);
    QFETCH(QList<int>, answers);
    QFETCH(QList<int>, closedWith);

    DesktopAlertService alert;
    QSignalSpy requested(&alert, &AlertService::alertRequested);
    QSignalSpy closed(&alert, &AlertService::alertClosed);
    QList<int> got;
    alert.show(QStringLiteral("업데이트"), QStringLiteral("최신버전으로 업데이트 해주세요."),
               {QStringLiteral("확  인"), QStringLiteral("취소")}, cancellable, nullptr,
               [&](int index) { got.append(index); });
    QCOMPARE(requested.count(), 1);
    // Argument 2 of the signal carries the button texts and argument 3 the cancellable flag.
    QCOMPARE(requested.at(0).at(2).toStringList().size(), 2);
    QCOMPARE(requested.at(0).at(3).toBool(), cancellable);

    for (int answer : answers) {
        // A warning is due when the answer is not the closing one, or when the alert is already
        // closed. The callback fills got during answer(), so here it still shows the state before
        // this answer. In the "button" row the 1 closes without a warning, then got is no longer
        // empty and the 0 must warn.
        if (answer != closedWith.first() || !got.isEmpty())
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression("^alert answer"));
        alert.answer(answer);
    }
    QCOMPARE(got, closedWith);
    QCOMPARE(closed.count(), 1);
    QVERIFY(!alert.isShowing());
}

// The context object guards the callback: once it is destroyed the callback must not run, since
// its captures may be gone too.
void DesktopServicesTest::alertCallbackIsDroppedWithItsContext()
{
    DesktopAlertService alert;
    int calls = 0;
    auto context = std::make_unique<QObject>();
    alert.show(QStringLiteral("정보"), QString(), {QStringLiteral("확인")}, false, context.get(),
               [&](int) { ++calls; });
    context.reset();
    alert.answer(0);
    QCOMPARE(calls, 0);
    // Dropping the callback must not keep the alert open, or alerts queued behind it would never
    // be shown.
    QVERIFY(!alert.isShowing());
}

// One alert is shown at a time and the rest queue in the order of their show() calls, even when
// show() is called from inside a callback.
void DesktopServicesTest::alertsWaitTheirTurn()
{
    DesktopAlertService alert;
    QSignalSpy requested(&alert, &AlertService::alertRequested);
    QStringList order;
    alert.show(QStringLiteral("A"), QString(), {QStringLiteral("ok")}, false, nullptr, [&](int) {
        order << QStringLiteral("A closed");
        // Shown from the callback: after B, which was waiting already.
        alert.show(QStringLiteral("C"), QString(), {QStringLiteral("ok")}, false, nullptr,
                   [&](int) { order << QStringLiteral("C closed"); });
    });
    alert.show(QStringLiteral("B"), QString(), {}, false, nullptr,
               [&](int) { order << QStringLiteral("B closed"); });
    QCOMPARE(requested.count(), 1);

    // Closing A runs its callback, which queues C behind B, so the second request must be B.
    alert.answer(0);
    QCOMPARE(requested.count(), 2);
    QCOMPARE(requested.at(1).at(0).toString(), QStringLiteral("B"));
    // No buttons and no dismissal would never close: it gets one button.
    QCOMPARE(requested.at(1).at(2).toStringList().size(), 1);
    alert.answer(0);
    QCOMPARE(requested.count(), 3);
    QCOMPARE(requested.at(2).at(0).toString(), QStringLiteral("C"));
    alert.answer(0);
    QCOMPARE(order, QStringList({"A closed", "B closed", "C closed"}));
}

// Rows pair an address with the verdict expected from both the static check and openUrl().
void DesktopServicesTest::urlSchemes_data()
{
    QTest::addColumn<QString>("url");
    QTest::addColumn<bool>("allowed");

    QTest::addRow("https") << "https://apps.apple.com/app/id123456" << true;
    QTest::addRow("http") << "http://localhost:8080/ad.html" << true;
    QTest::addRow("store") << "market://details?id=com.plendix.vembrik" << true;
    QTest::addRow("app store") << "itms-apps://itunes.apple.com/app/id123456" << true;
    QTest::addRow("mail") << "mailto:help@example.com?subject=%EB%AC%B8%EC%9D%98" << true;
    // QUrl lowercases the scheme when it parses, so capitals must not cause a refusal.
    QTest::addRow("upper case scheme") << "HTTPS://example.com" << true;
    QTest::addRow("file") << "file:///usr/bin/xterm" << false;
    QTest::addRow("custom scheme") << "steam://run/1" << false;
    QTest::addRow("javascript") << "javascript:alert(1)" << false;
    // An accepted scheme is not enough: a web address needs a host, and the mailto row below needs
    // a recipient.
    QTest::addRow("web without host") << "https:///path" << false;
    QTest::addRow("empty mail") << "mailto:" << false;
    QTest::addRow("relative") << "settings/settings.json" << false;
    QTest::addRow("empty") << "" << false;
}

void DesktopServicesTest::urlSchemes()
{
    QFETCH(QString, url);
    QFETCH(bool, allowed);

    QCOMPARE(UrlOpenerService::isAllowedUrl(QUrl(url)), allowed);
    FakeUrlOpenerService opener;
    if (!allowed)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("refused to open"));
    // The fake has to apply the same rule as isAllowedUrl(), and a refused address must not be
    // recorded as opened.
    QCOMPARE(opener.openUrl(QUrl(url)), allowed);
    QCOMPARE(opener.openedUrls.size(), allowed ? 1 : 0);
}

void DesktopServicesTest::appStateFollowsTheActiveWindow()
{
    DesktopAppStateService state;
    QSignalSpy foreground(&state, &AppStateService::enteredForeground);
    QSignalSpy background(&state, &AppStateService::enteredBackground);
    state.applyState(Qt::ApplicationActive);
    // The service may or may not have been in the foreground before the first applyState(), so
    // later counts are measured from this baseline.
    const int startForeground = foreground.count();
    QVERIFY(state.isForeground());

    // Inactive and hidden both count as background, so moving from one to the other must not emit
    // a second signal.
    state.applyState(Qt::ApplicationInactive);
    state.applyState(Qt::ApplicationHidden);
    QVERIFY(!state.isForeground());
    QCOMPARE(background.count(), 1);
    // Repeating the active state is no change either, hence one more foreground signal and not
    // two.
    state.applyState(Qt::ApplicationActive);
    state.applyState(Qt::ApplicationActive);
    QVERIFY(state.isForeground());
    QCOMPARE(foreground.count(), startForeground + 1);
}

void DesktopServicesTest::deviceInfo()
{
    DesktopDeviceInfoService info;
    QCOMPARE(info.appVersion(), QStringLiteral(VEMBRIK_DECLARED_VERSION));
    QVERIFY(!info.manufacturer().isEmpty());
#ifdef Q_OS_MACOS
    QVERIFY(info.manufacturer().contains(QLatin1String("Mac")));
#endif
    QVERIFY(!info.manufacturer().contains(QLatin1String("iOS")));
    // QVERIFY leaves the test when there is no screen, which protects the dereference in the next
    // line.
    QVERIFY(QGuiApplication::primaryScreen());
    QCOMPARE(info.fullScreenSize(), QGuiApplication::primaryScreen()->size());
    QVERIFY(!info.fullScreenSize().isEmpty());
}

void DesktopServicesTest::backgroundAndAudioModeAreRecorded()
{
    DesktopBackgroundService background;
    background.setRunInBackground(false);
    background.setAudioMode(BackgroundService::AudioMode::Ambient);
    QVERIFY(!background.runInBackground());
    QCOMPARE(background.audioMode(), BackgroundService::AudioMode::Ambient);
    // A second value shows that the getter follows the latest call.
    background.setAudioMode(BackgroundService::AudioMode::MediaPlayback);
    QCOMPARE(background.audioMode(), BackgroundService::AudioMode::MediaPlayback);
}

void DesktopServicesTest::toastKeepsTheLatestTexts()
{
    DesktopToastService toast;
    QSignalSpy requested(&toast, &ToastService::toastRequested);
    // Two texts more than the service keeps, numbered from 0, so exactly "0" and "1" must drop
    // out. With a limit of 5, "0" to "6" are shown and "2" to "6" remain.
    for (int i = 0; i < DesktopToastService::KEPT_TEXTS + 2; ++i)
        toast.show(QString::number(i));
    // The limit applies to the kept texts alone; every show() still emits its signal.
    QCOMPARE(requested.count(), DesktopToastService::KEPT_TEXTS + 2);
    QCOMPARE(requested.last().at(0).toString(),
             QString::number(DesktopToastService::KEPT_TEXTS + 1));
    QCOMPARE(toast.recentTexts().size(), DesktopToastService::KEPT_TEXTS);
    QCOMPARE(toast.recentTexts().first(), QStringLiteral("2"));
}

void DesktopServicesTest::registryServesInstalledOrDesktopServices()
{
    // The registry owns the installed services while fakes holds plain pointers to them, so those
    // pointers are valid until the next install or reset.
    const FakePlatform fakes = FakePlatform::install();
    QCOMPARE(Platform::toast(), fakes.toast);
    QCOMPARE(Platform::notifications(), fakes.notifications);
    QCOMPARE(Platform::appState(), fakes.appState);
    Platform::toast()->show(QStringLiteral("My List에 등록되었습니다."));
    QCOMPARE(fakes.toast->texts, QStringList({"My List에 등록되었습니다."}));

    // Installing again deletes what it replaces.
    QPointer<QObject> old = fakes.notifications;
    QTemporaryDir folder;
    Platform::installDefaults(folder.path());
    QVERIFY(!old);
    // The accessor returns the interface, and storePath() is reached through the desktop class.
    // The cast also proves which backend was installed.
    auto *notifications = qobject_cast<DesktopNotificationService *>(Platform::notifications());
    QVERIFY(notifications);
    QVERIFY(notifications->storePath().startsWith(folder.path()));

    // With nothing installed every accessor still serves a desktop backend.
    Platform::reset();
    QVERIFY(qobject_cast<DesktopToastService *>(Platform::toast()));
    QVERIFY(qobject_cast<DesktopAlertService *>(Platform::alert()));
    QVERIFY(Platform::screenAwake() && Platform::background() && Platform::urlOpener() &&
            Platform::appExit() && Platform::deviceInfo() && Platform::appState() &&
            Platform::notifications());
    // The accessors above have put services back in use, so the registry is cleared again for
    // whatever runs next.
    Platform::reset();
}
