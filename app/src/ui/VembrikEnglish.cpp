/*
 * Drives the start of the app and its later moves between foreground and background. run() builds
 * everything up to the main window in a fixed order, then a timer starts Root, which calls back
 * into continueStart() to drop the splash and choose between the first-run movie and normal touch
 * input. Only from there on do the foreground and background handlers listen. The screen measures
 * travel through static AppSettings fields, and the chosen picture density decides which asset
 * folders are queued and warmed.
 */
#include "VembrikEnglish.h"
#include "UiLog.h"

#include "DesignSpace.h"
#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppEvents.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/AttendanceManager.h"
#include "platform/api/Platform.h"
#include "theme/AssetManager.h"
#include "theme/BaseTheme.h"
#include "theme/EmbedAssets.h"
#include "utils/NotificationsHelper.h"
#include "view/fx/AlertPresenter.h"
#include "view/fx/FirstSplash.h"
#include "view/fx/IntroMovie.h"
#include "view/fx/ToastQueue.h"
#include "view/renderer/SetItem.h"
#include "view/screens/MainScreen.h"
#include "view/screens/StudyRoomScreen.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QQuickWindow>
#include <QTimer>

VembrikEnglish::VembrikEnglish(const Options &options, QObject *parent)
    : QObject(parent), _options(options)
{}

VembrikEnglish::~VembrikEnglish()
{
    // The view goes before the services it binds to.
    _engine.reset();
}

// Sets the static measures and the picture density from one screen size: the full screen on iOS
// and Mac, the window size from the options elsewhere. It has to run first, since the splash reads
// the ratio and queueAssets() the density.
void VembrikEnglish::computeDesignSpace()
{
    const QString maker = Platform::deviceInfo()->manufacturer();
    AppSettings::isIOS = maker.contains(QLatin1String("iOS"));
    QSizeF screen = _options.windowSize;
    if (AppSettings::isIOS || maker.contains(QLatin1String("Mac")))
        screen = Platform::deviceInfo()->fullScreenSize();
    const DesignSpace ds = DesignSpace::fromScreen(screen);
    AppSettings::ratio = ds.ratio;
    AppSettings::width = ds.width;
    AppSettings::height = ds.height;
    // The pictures at the density the screen shows, from the splash on.
    _packagedScale =
        AssetManager::packagedScaleFor(screen.width(), qGuiApp ? qGuiApp->devicePixelRatio() : 1.0);
    EmbedAssets::setScale(_packagedScale);
}

// The order carries dependencies: the measures come before the splash, the asset manager before
// the display layer, whose image providers take it, and before the warm-up, which runs on it. A
// display layer that fails to load ends the start with false, before notifications, the store or
// the timer are touched.
bool VembrikEnglish::run()
{
    computeDesignSpace();
    showFirstSplash();
    queueAssets();
    if (!startDisplayLayer())
        return false;
    setUpNotifications();
    LocalSaveData::init();
    warmUpFirstFrame();
    scheduleRootStart();
    return true;
}

void VembrikEnglish::showFirstSplash()
{
    if (!_options.showFirstSplash)
        return;
    _firstSplash = std::make_unique<FirstSplash>(AppSettings::ratio);
    _firstSplash->resize(_options.windowSize);
    _firstSplash->show();
    emit firstSplashCreated(_firstSplash.get());
    // Let it paint now: the display layer's engine takes a while to load, and
    // the learner should see the splash meanwhile, not a blank window.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

// Queued only: nothing is read until the theme loads the queue.
void VembrikEnglish::queueAssets()
{
    _installDir = _options.installDir.isEmpty() ? AssetManager::installDir() : _options.installDir;
    _assets = std::make_unique<AssetManager>(_installDir, _packagedScale);
    _assets->enqueue(_assets->pictureFolder(QStringLiteral("image")));
    _assets->enqueue(_assets->pictureFolder(QStringLiteral("atlascat")));
    _assets->enqueue(QStringLiteral("sound"));
}

// The display layer with Root: the QML engine and the main window.
bool VembrikEnglish::startDisplayLayer()
{
    _root = new Root(this);
    _introMovie = new IntroMovie(_installDir, this);
    connect(_introMovie, &IntroMovie::ended, _root, [this] { _root->setTouchable(true); });
    ToastQueue::instance()->attach();
    AlertPresenter::instance()->attach();
    BaseTheme::registerFonts();
    _engine = std::make_unique<QQmlApplicationEngine>();
    _engine->addImportPath(QStringLiteral("qrc:/"));
    // Installed before the load, as the QML may ask for pictures while it is being created.
    BaseTheme::installImageProviders(_engine.get(), _assets.get());
    _engine->load(QUrl(QStringLiteral("qrc:/Vembrik/qml/Main.qml")));
    // A qrc file loads synchronously, so an empty list here means that Main.qml failed.
    if (_engine->rootObjects().isEmpty())
        return false;
    if (auto *window = qobject_cast<QQuickWindow *>(_engine->rootObjects().first())) {
        window->resize(_options.windowSize);
        window->setProperty("introMovie", QVariant::fromValue<QObject *>(_introMovie));
        emit windowCreated(window, _root);
    }
    return true;
}

// The learner waits on the splash anyway: decode what the study room's first
// frame shows meanwhile, a picture a turn so the splash keeps moving.
void VembrikEnglish::warmUpFirstFrame()
{
    // These paths are put together from the same folders as the queued ones, because the asset
    // manager finds a warmed picture by its exact path; another spelling would miss it and decode
    // the file again.
    QStringList files;
    const QStringList images = {QStringLiteral("studyBg"),
                                QStringLiteral("studyBar"),
                                QStringLiteral("btnLessonList"),
                                QStringLiteral("btnSetting"),
                                QStringLiteral("btnMyList_n"),
                                QStringLiteral("btnLeft_n"),
                                QStringLiteral("btnRight_n"),
                                QStringLiteral("puAttendanceBg"),
                                QStringLiteral("puAttendance1"),
                                QStringLiteral("puAttendance2"),
                                QStringLiteral("PuBtnYes"),
                                StudyRoomScreen::TEST_READY_PICTURE,
                                StudyRoomScreen::TEST_LOCKED_PICTURE,
                                StudyRoomScreen::TEST_SCORED_PICTURE};
    const QString image = _assets->pictureFolder(QStringLiteral("image"));
    for (const QString &name : images + SetItem::pictureNames())
        files.append(QStringLiteral("%1/%2.png").arg(image, name));
    files.append(_assets->pictureFolder(Root::ATLAS_PATH) + QStringLiteral("/atlas.png"));
    // The backdrop and the frames depend on the stored grade, so only that grade's cat pictures
    // are decoded ahead.
    const int grade = AttendanceManager::storedGrade();
    const QString atlascat = _assets->pictureFolder(QStringLiteral("atlascat"));
    for (const QString &name :
         QStringList{StudyRoomScreen::catBackdropOf(grade)} + StudyRoomScreen::catFramesOf(grade))
        files.append(QStringLiteral("%1/%2.png").arg(atlascat, name));
    // No callback is given: a picture not warmed in time is decoded when it is first asked for.
    _assets->warmUp(files, this);
}

// Root starts after the fixed splash wait.
void VembrikEnglish::scheduleRootStart()
{
    // With this object as context, the timer is dropped if the object goes first. The splash stays
    // up past the delay, until Root invokes the callback.
    QTimer::singleShot(_options.startDelayMs, this, [this] {
        emit rootStarted();
        _root->start(_assets.get(), [this] { continueStart(); });
    });
}

void VembrikEnglish::setUpNotifications()
{
    LocalNotificationService *service = Platform::notifications();
    if (!service->isSupported()) {
        qCInfo(lcStart) << "local notifications are not supported here";
        return;
    }
    // Arrival and selection share one handler, so a reminder that comes in and one that is tapped
    // are treated alike.
    connect(service, &LocalNotificationService::notificationArrived, this,
            &VembrikEnglish::onNotification);
    connect(service, &LocalNotificationService::notificationSelected, this,
            &VembrikEnglish::onNotification);
    service->setupChannel(CHANNEL_ID, CHANNEL_ID, false);
    service->requestPermission(this, [](bool granted) {
        if (!granted)
            qCInfo(lcStart) << "notification permission not granted";
    });
}

void VembrikEnglish::onNotification(const LocalNotification &notification)
{
    // In the background nothing is done here, not even the cancel, so the notification is left
    // standing.
    if (!Platform::appState()->isForeground())
        return;
    // Cancelled whatever its payload says, so an unreadable one does not linger.
    if (NotificationsHelper *helper = Root::notiHelper())
        helper->cancel(notification.id);
    const QJsonDocument doc = QJsonDocument::fromJson(notification.payload.toUtf8());
    if (!doc.isObject()) {
        qCWarning(lcStart) << "notification" << notification.id << "has an unreadable payload";
        return;
    }
    // While the study room is on show, bring it to the reminded set's lesson.
    // No set is open then, so no progress is written under another month.
    const int lesson = doc.object().value(QStringLiteral("currentMonth")).toInt(-1);
    MainScreen *nav = MainScreen::instance();
    // A missing, non-numeric or fractional currentMonth reads as -1 and fails the lower bound: the
    // number 3 can select lesson 3, the string "3" selects nothing. The lesson already current is
    // skipped, so no needless announcement goes out.
    if (nav && nav->curScreenID() == MainScreen::STUDY_ROOM_SCREEN && lesson >= 0 &&
        lesson < AppSettings::MAX_LESSON && lesson != StudyData::currentLesson()) {
        StudyData::selectLesson(lesson);
        // The same announcement as on a return to the foreground, sent after the selection so that
        // listeners find the new lesson.
        AppEvents::instance()->announceActivated();
    }
}

// The second half of the start, called back by Root. The application state is connected here and
// not in run(), so a switch to the background during the splash does not reach onBackground().
void VembrikEnglish::continueStart()
{
    _firstSplash.reset();
    AppStateService *state = Platform::appState();
    connect(state, &AppStateService::enteredForeground, this, &VembrikEnglish::onForeground);
    connect(state, &AppStateService::enteredBackground, this, &VembrikEnglish::onBackground);
    Platform::screenAwake()->setKeepAwake(false);
    Platform::background()->setAudioMode(BackgroundService::AudioMode::MediaPlayback);
    // Before the first run is on record, the defaults are saved and the movie plays with the
    // screen kept awake; touch input then waits for the movie's ended signal. Later starts turn
    // touch on at once and follow the saved wake setting.
    if (!LocalSaveData::isRunPast()) {
        LocalSaveData::setIsShowUpdateInfo(true);
        LocalSaveData::setEnableWakeScreen(true);
        Platform::screenAwake()->setKeepAwake(true);
        _introMovie->start();
    } else {
        _root->setTouchable(true);
        Platform::screenAwake()->setKeepAwake(LocalSaveData::enableWakeScreen());
        if (!LocalSaveData::isShowUpdateInfo())
            CacheSaveData::setShowUpdateInfo(true);
    }
}

// Reverses onBackground(). The deactivated mark is cleared before the announcement, so a listener
// that reads it sees the app as active, and keep-awake returns to the learner's saved choice
// rather than simply to on.
void VembrikEnglish::onForeground()
{
    CacheSaveData::setAppDeactivated(false);
    AppEvents::instance()->announceActivated();
    Platform::background()->setAudioMode(BackgroundService::AudioMode::MediaPlayback);
    Platform::screenAwake()->setKeepAwake(LocalSaveData::enableWakeScreen());
}

void VembrikEnglish::onBackground()
{
    Platform::screenAwake()->setKeepAwake(false);
    CacheSaveData::setAppDeactivated(true);
    // Announced before the checkpoint and the flush below, so that what a listener writes in
    // direct response is included in them.
    AppEvents::instance()->announceDeactivated();
    _introMovie->end();
    // The system may end the app in the background: leave one complete file,
    // and the store with what waits on the writer thread.
    if (AppDB *db = Root::appDB())
        db->checkpoint();
    LocalSaveData::flush();
}
