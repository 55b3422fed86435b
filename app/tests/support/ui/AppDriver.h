#pragma once

#include "TouchInput.h"

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <QTemporaryDir>
#include <functional>
#include <memory>

class ContentServer;
class QQuickItem;
class QQuickWindow;
class VembrikEnglish;
struct FakePlatform;

// Drives the real app offscreen for UI tests: a content server on loopback
// with a content tree of the test's own, a fresh private storage, the app
// started in this process; items are found by objectName.
class AppDriver : public QObject
{
    Q_OBJECT

public:
    AppDriver();
    ~AppDriver() override;

    // The content tree the server serves; write files before or while it runs.
    QString contentRoot() const;
    bool writeContent(const QString &relativePath, const QByteArray &data);
    void writeRemoteSettings(const QByteArray &json);

    bool startServer();
    void stopServer();
    // The app's settings point at this base even when the server is down.
    QString siteBase() const { return _site; }
    QString signerUrl() const { return _signer; }

    // The app's clock stands at this moment until the driver goes.
    void setNow(double msSinceEpoch);

    // Starts the app on the current storage (a fresh one unless kept).
    bool startApp(int startDelayMs = 50);
    // The window size of the next start; screenshots are taken at it.
    void setWindowSize(const QSize &size) { _windowSize = size; }
    void stopApp();
    // A later run: the same storage, a fresh process state.
    bool restartApp();
    QString storage() const;
    // Runs the app on a folder below the temporary storage (made if needed).
    void useStorageBelow(const QString &relativePath);
    // Runs the app on a folder of the caller's (another process's storage).
    void useStorageAt(const QString &path);
    // Points the app at a server this driver does not run (another process's).
    void useServerAt(const QString &site, const QString &signer);
    // Writes to the store before the app starts: the first run is over, and
    // today's attendance is recorded, so no movie or card lies over the app.
    void markPastFirstRun();
    // Reminders go to the desktop notification backend on the session bus
    // (kept in the storage like the app's) instead of the fake.
    void useDesktopNotifications(bool on) { _desktopNotifications = on; }

    QQuickWindow *window() const;
    VembrikEnglish *app() const { return _app.get(); }
    FakePlatform &fakes() { return *_fakes; }

    QQuickItem *find(const QString &objectName) const;
    bool waitFor(const std::function<bool()> &condition, int timeoutMs = 8000);
    bool waitForItem(const QString &objectName, int timeoutMs = 8000);
    // The navigator's screen on show, once its transition is over.
    bool waitForScreen(const QString &id, int timeoutMs = 8000);
    // The current screen's backend says its content is in (its ready
    // property), the spinner is gone and the rows have faded in: a row takes
    // a tap only then.
    bool waitForScreenReady(int timeoutMs = 15000);
    QString currentScreen() const;
    bool tap(const QString &objectName);
    bool tapItem(QQuickItem *item);
    // The same with a finger on the touch screen.
    bool touchTap(const QString &objectName);
    TouchInput touch() const { return TouchInput(window()); }
    void back();
    QString text(const QString &objectName) const;
    // Saves a picture of the window into the build's artifacts folder.
    QString screenshot(const QString &name);

private:
    // The kit's process reset, then this driver's storage, server and services.
    void resetProcessState();

    QTemporaryDir _content;
    std::unique_ptr<QTemporaryDir> _storage;
    std::unique_ptr<ContentServer> _server;
    std::unique_ptr<VembrikEnglish> _app;
    std::unique_ptr<FakePlatform> _fakes;
    QString _site;
    QString _signer;
    quint16 _port = 0;
    QString _storageBelow;
    QString _storageAt;
    // Screenshots at a phone's full size.
    QSize _windowSize{1080, 1920};
    bool _desktopNotifications = false;
    bool _clockSet = false;
};
