/*
 * Runs the app inside the test process and acts on it much as a user would. The constructor
 * reserves a loopback port and builds the site and signer addresses from it; startServer() serves
 * the temporary content tree there, and startApp() resets the process state, installs the platform
 * services and waits for an active window. Storage and server choices are read at start, so they
 * have to be made before startApp(). After that, items are looked up by objectName below the
 * window's content item, waits poll through waitFor(), and input goes to the window itself.
 */
#include "AppDriver.h"

#include "ContentServer.h"
#include "ProcessReset.h"
#include "Root.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"
#include "VembrikEnglish.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "manager/AttendanceManager.h"
#include "platform/api/Platform.h"
#include "platform/desktop/DesktopAlertService.h"
#include "platform/desktop/DesktopNotificationService.h"
#include "platform/desktop/DesktopToastService.h"
#include "platform/fake/FakePlatform.h"
#include "utils/ProcessIndicator.h"
#include "view/container/PopUpManager.h"
#include "view/screens/MainScreen.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTcpServer>
#include <QTest>
#include <algorithm>
#include <unistd.h>

namespace {

// Depth-first search below item, which is never matched itself. A hidden child is skipped with its
// whole subtree, so a name found here belongs to an item that is visible.
QQuickItem *findIn(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    const QList<QQuickItem *> children = item->childItems();
    // Later children lie on top; search them first.
    for (auto it = children.crbegin(); it != children.crend(); ++it) {
        if (!(*it)->isVisible())
            continue;
        if ((*it)->objectName() == name)
            return *it;
        if (QQuickItem *found = findIn(*it, name))
            return found;
    }
    return nullptr;
}

} // namespace

AppDriver::AppDriver()
{
    // WebEngine's sandbox cannot start as root (as CI runs); only then is it off.
    if (::geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    _storage = std::make_unique<QTemporaryDir>();
    // Listening without a port number lets the system choose a free one. The probe is closed again
    // so that the content server can bind the same port, and the addresses are known even if the
    // server is never started.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    _port = probe.serverPort();
    probe.close();
    _site = QStringLiteral("http://127.0.0.1:%1/content/").arg(_port);
    _signer = QStringLiteral("http://127.0.0.1:%1/10").arg(_port);
    writeRemoteSettings(
        "{\"version_ios\":\"1.0.0\",\"version_and\":\"1.0.0\",\"isForceUpdate\":\"false\"}");
}

AppDriver::~AppDriver()
{
    // The app goes before the server, so it never runs on while the server it talks to is being
    // torn down.
    stopApp();
    stopServer();
    if (_clockSet)
        AppSettings::setClock(nullptr);
}

void AppDriver::setNow(double msSinceEpoch)
{
    AppSettings::setClock([msSinceEpoch] { return msSinceEpoch; });
    // The destructor puts the clock back only if this driver set it.
    _clockSet = true;
}

QString AppDriver::contentRoot() const
{
    return _content.path();
}

bool AppDriver::writeContent(const QString &relativePath, const QByteArray &data)
{
    const QString path = QDir(_content.path()).filePath(relativePath);
    // The folders on the way are made first, since opening a file does not create them. A short
    // write counts as failure.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

void AppDriver::writeRemoteSettings(const QByteArray &json)
{
    writeContent(QStringLiteral("settings/settings.json"), json);
}

bool AppDriver::startServer()
{
    if (_server)
        return true;
    QString error;
    const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(_port);
    const auto config =
        ServerConfig::fromArguments({"server", "--root", _content.path(), "--listen", hostPort,
                                     "--public-base", _site, "--dev"},
                                    &error);
    if (!config) {
        qWarning() << "server settings:" << error;
        return false;
    }
    _server = std::make_unique<ContentServer>(*config);
    ServerRoutes::install(*_server);
    if (!_server->start(&error)) {
        qWarning() << "server start:" << error;
        // A server that failed to start is dropped; otherwise the next call would take it for a
        // running one and return true.
        _server.reset();
        return false;
    }
    return true;
}

void AppDriver::stopServer()
{
    _server.reset();
}

QString AppDriver::storage() const
{
    // A folder given by useStorageAt() wins over one given by useStorageBelow(); with neither, the
    // temporary folder itself is used.
    if (!_storageAt.isEmpty())
        return _storageAt;
    return _storageBelow.isEmpty() ? _storage->path()
                                   : QDir(_storage->path()).filePath(_storageBelow);
}

void AppDriver::useStorageAt(const QString &path)
{
    _storageAt = path;
    QDir().mkpath(path);
}

void AppDriver::useServerAt(const QString &site, const QString &signer)
{
    // Takes effect at the next startApp(), when resetProcessState() writes both addresses into the
    // settings.
    _site = site;
    _signer = signer;
}

void AppDriver::useStorageBelow(const QString &relativePath)
{
    _storageBelow = relativePath;
    QDir().mkpath(storage());
}

void AppDriver::markPastFirstRun()
{
    // The store is closed before the root moves and closed again after the writes, so that the app
    // opens it afresh. The writes go to the current storage(), so any useStorageAt() or
    // useStorageBelow() call has to come first.
    LocalSaveData::close();
    AppSettings::setStorageRoot(storage());
    LocalSaveData::init();
    LocalSaveData::setIsRunPast(true);
    LocalSaveData::setIsShowUpdateInfo(true);
    AttendanceManager::init();
    LocalSaveData::close();
}

void AppDriver::resetProcessState()
{
    // The reset comes first, and the storage root is set before the two addresses are written as
    // settings.
    ProcessReset::reset();
    AppSettings::setStorageRoot(storage());
    AppSettings::setSetting("siteFtp", _site);
    AppSettings::setSetting("remoteUrl", _signer);
    // Toasts and alerts are drawn by the app as on the desktop; the services
    // with no real counterpart here, or that would leave the test, are fakes.
    _fakes = std::make_unique<FakePlatform>(FakePlatform::install());
    PlatformServices services;
    services.toast = new DesktopToastService;
    services.alert = new DesktopAlertService;
    services.screenAwake = _fakes->screenAwake;
    services.background = _fakes->background;
    services.urlOpener = _fakes->urlOpener;
    services.appExit = _fakes->appExit;
    services.deviceInfo = _fakes->deviceInfo;
    services.appState = _fakes->appState;
    services.notifications =
        _desktopNotifications
            ? static_cast<LocalNotificationService *>(new DesktopNotificationService(storage()))
            : _fakes->notifications;
    Platform::install(services);
    // The desktop services took the place of these two fakes, so their pointers are cleared. A
    // test that reads them through fakes() finds null.
    _fakes->toast = nullptr;
    _fakes->alert = nullptr;
    if (_desktopNotifications)
        _fakes->notifications = nullptr; // replaced, and deleted with it
}

bool AppDriver::startApp(int startDelayMs)
{
    // An app still running is taken down first, because the reset that follows replaces the
    // services and settings it uses.
    stopApp();
    resetProcessState();
    VembrikEnglish::Options options;
    options.startDelayMs = startDelayMs;
    options.showFirstSplash = false;
    options.installDir = QStringLiteral(VEMBRIK_APP_DIR);
    // An invalid size, such as a default QSize, leaves the app's own default in place.
    if (_windowSize.isValid())
        options.windowSize = _windowSize;
    _app = std::make_unique<VembrikEnglish>(options);
    if (!_app->run())
        return false;
    QQuickWindow *w = window();
    if (!w)
        return false;
    w->show();
    w->requestActivate();
    // Key events need an active window, so being exposed is not enough for back() to work.
    return QTest::qWaitForWindowExposed(w) && QTest::qWaitForWindowActive(w);
}

void AppDriver::stopApp()
{
    // The pop-ups go with the views, and with them any a test opened itself.
    PopUpManager::instance()->removeAll();
    _app.reset();
    // Objects released with deleteLater() wait for an event loop. Sending their delete events now
    // keeps them from living on into the next start.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool AppDriver::restartApp()
{
    return startApp();
}

QQuickWindow *AppDriver::window() const
{
    if (!_app || !_app->engine() || _app->engine()->rootObjects().isEmpty())
        return nullptr;
    return qobject_cast<QQuickWindow *>(_app->engine()->rootObjects().first());
}

QQuickItem *AppDriver::find(const QString &objectName) const
{
    QQuickWindow *w = window();
    return w ? findIn(w->contentItem(), objectName) : nullptr;
}

bool AppDriver::waitFor(const std::function<bool()> &condition, int timeoutMs)
{
    // The limits are a desktop's; under emulation (the arm64 build's tests
    // under qemu) the same steps take several times as long.
    static const int scale = std::max(1, qEnvironmentVariableIntValue("VEMBRIK_TEST_TIME_SCALE"));
    // With VEMBRIK_TEST_TIME_SCALE=5 the default 8000 ms becomes 40000 ms; unset, zero or negative
    // values leave it as it is.
    timeoutMs *= scale;
    QElapsedTimer timer;
    timer.start();
    // The condition is checked before the clock, so one that already holds succeeds even with a
    // timeout of zero. qWait() keeps events running between checks; a plain sleep would stall the
    // app being waited for.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QTest::qWait(20);
    }
    return true;
}

bool AppDriver::waitForItem(const QString &objectName, int timeoutMs)
{
    return waitFor([&] { return find(objectName) != nullptr; }, timeoutMs);
}

QString AppDriver::currentScreen() const
{
    MainScreen *nav = MainScreen::instance();
    // The navigator is asked only while this driver's app has a root with a navigator; before and
    // after that the answer is an empty string.
    return nav && _app && _app->root() && _app->root()->navigator() ? nav->curScreenID()
                                                                    : QString();
}

bool AppDriver::waitForScreen(const QString &id, int timeoutMs)
{
    // Both must hold: the navigator names the screen, and a visible item of that name exists.
    if (!waitFor([&] { return currentScreen() == id && find(id); }, timeoutMs))
        return false;
    // Let the transition and the set strip's fade-in finish.
    QTest::qWait(650);
    return true;
}

bool AppDriver::waitForScreenReady(int timeoutMs)
{
    const bool ready = waitFor(
        [this] {
            // The view is looked up again at each poll, since the current screen may change during
            // the wait. A missing view or backend counts as not ready.
            QQuickItem *view = find(currentScreen());
            QObject *backend = view ? view->property("backend").value<QObject *>() : nullptr;
            return backend && backend->property("ready").toBool() &&
                   !ProcessIndicator::shared()->visible();
        },
        timeoutMs);
    if (!ready)
        return false;
    QTest::qWait(650);
    return true;
}

bool AppDriver::tapItem(QQuickItem *item)
{
    QQuickWindow *w = window();
    if (!item || !w)
        return false;
    // Mapping to the scene takes in the position and scale of the items around: an unscaled 100 x
    // 40 item at (10, 20) is clicked at (60, 40). The click goes to the window, so an item lying
    // on top at that point gets it instead.
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    QTest::qWait(30);
    return true;
}

bool AppDriver::tap(const QString &objectName)
{
    return tapItem(find(objectName));
}

bool AppDriver::touchTap(const QString &objectName)
{
    return touch().tapItem(find(objectName));
}

void AppDriver::back()
{
    if (QQuickWindow *w = window()) {
        QTest::keyClick(w, Qt::Key_Escape);
        QTest::qWait(30);
    }
}

QString AppDriver::text(const QString &objectName) const
{
    QQuickItem *item = find(objectName);
    // A missing item and an item without text both give an empty string; use find() to tell them
    // apart.
    return item ? item->property("text").toString() : QString();
}

QString AppDriver::screenshot(const QString &name)
{
    QQuickWindow *w = window();
    if (!w)
        return QString();
    QDir dir(QStringLiteral(VEMBRIK_ARTIFACTS_DIR));
    dir.mkpath(QStringLiteral("."));
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    // Light compression: a full-size PNG at the default level costs a test
    // hundreds of milliseconds a picture.
    w->grabWindow().save(path, "PNG", 80);
    return path;
}
