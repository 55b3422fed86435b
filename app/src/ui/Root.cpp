/*
 * Carries the start from the splash to its end. start() opens the services, applies the stored
 * settings, runs the caller's continuation and loads the theme; onThemeComplete() then fetches the
 * remote settings, whose verdict leads to the navigator, a forced update or an error dialog. Each
 * of these ends emits startFinished. The service pointers are static so that any screen can reach
 * them, while the _own members tell the destructor which services this object made. The database
 * comes early because the reminders and the theme step both look at its state.
 */
#include "Root.h"
#include "UiLog.h"

#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/AttendanceManager.h"
#include "manager/ContentStamp.h"
#include "manager/RemoteSettingsCheck.h"
#include "manager/SoundManager.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "platform/api/Platform.h"
#include "theme/AssetManager.h"
#include "theme/AtlasTheme.h"
#include "theme/CustomTheme.h"
#include "utils/DeviceInfo.h"
#include "utils/NotificationsHelper.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AttendanceDialog.h"
#include "view/container/ConfirmDialog.h"
#include "view/screens/MainScreen.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QQmlEngine>
#include <QUrl>

Root::Root(QObject *parent) : QObject(parent)
{
    _instance = this;
    // A helper handed in before construction is kept; otherwise Root makes one as its own child.
    if (!_notiHelper) {
        _ownNotiHelper = new NotificationsHelper(this);
        _notiHelper = _ownNotiHelper;
    }
}

Root::~Root()
{
    // Each static pointer is cleared only if it still points at this object's own service, so one
    // handed in by a setter outlives this Root.
    if (_notiHelper == _ownNotiHelper)
        _notiHelper = nullptr;
    if (_appDB == _ownDB.get())
        _appDB = nullptr;
    if (_netManager == _ownNet)
        _netManager = nullptr;
    if (_instance == this)
        _instance = nullptr;
}

Root *Root::instance()
{
    return _instance;
}

Root *Root::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    // Without a running app (a gallery, a test), the engine owns a stand-in.
    Root *root = _instance ? _instance : new Root(qmlEngine);
    QQmlEngine::setObjectOwnership(root, QQmlEngine::CppOwnership);
    return root;
}

AssetManager *Root::assets()
{
    return _assets;
}

AppDB *Root::appDB()
{
    return _appDB;
}

NetManager *Root::netManager()
{
    return _netManager;
}

ProcessIndicator *Root::loaderInd()
{
    return ProcessIndicator::shared();
}

NotificationsHelper *Root::notiHelper()
{
    return _notiHelper;
}

void Root::setNotiHelper(NotificationsHelper *helper)
{
    _notiHelper = helper;
}

void Root::setAssets(AssetManager *assets)
{
    _assets = assets;
}

void Root::setAppDB(AppDB *db)
{
    _appDB = db;
}

void Root::setNetManager(NetManager *net)
{
    _netManager = net;
}

int Root::designWidth()
{
    return AppSettings::width;
}

int Root::designHeight()
{
    return AppSettings::height;
}

void Root::setTouchable(bool touchable)
{
    if (_touchable == touchable)
        return;
    _touchable = touchable;
    emit touchableChanged();
}

void Root::addNativeEvent()
{
    // The source is compared with the current service, so a repeated call adds no second
    // connection. If the Platform registry gets a new app state service, the next call connects to
    // that one.
    if (_nativeEventSource == Platform::appState())
        return;
    _nativeEventSource = Platform::appState();
    // The service is also the context, so the connection ends with it, not with a Root. The
    // attendance flag is read at each return to the foreground.
    QObject::connect(Platform::appState(), &AppStateService::enteredForeground,
                     Platform::appState(), [] {
                         if (AttendanceManager::isAttendanceToday)
                             AttendanceDialog::open();
                     });
}

void Root::start(AssetManager *assets, std::function<void()> continuation)
{
    showSplashAndSpinner(assets);
    openServices();
    applyRunSettings();
    // The navigator's owner hooks in here, once every service exists.
    if (continuation)
        continuation();
    loadTheme(assets);
}

void Root::showSplashAndSpinner(AssetManager *assets)
{
    // On show from the display layer's first frame already.
    if (!_splashVisible) {
        _splashVisible = true;
        emit splashVisibleChanged();
    }
    _assets = assets;
    loaderInd()->setVisible(true);
}

// In this order: leftovers of a killed run go before the database opens, and
// the reminder check needs the database.
void Root::openServices()
{
    FileManager::removeLeftovers();
    _ownDB = std::make_unique<AppDB>();
    _appDB = _ownDB.get();
    if (_appDB->openState() == AppDB::OpenState::Recovered)
        Platform::toast()->show(DB_RESET_TOAST);
    // Whenever the app is not in front the one file holds everything.
    connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, this, [] {
        // The database is looked up at quit time rather than captured, so a replaced or cleared
        // pointer is respected.
        if (AppDB *db = Root::appDB())
            db->checkpoint();
    });
    _ownNet = new NetManager(this);
    _netManager = _ownNet;
    SoundManager::init();
    AttendanceManager::init();
    // Only a record that was read can tell which reminders stand behind nothing.
    if (_appDB->openState() == AppDB::OpenState::Opened)
        reconcileReminders();
}

// The first run's defaults, then background play as the store now says.
void Root::applyRunSettings()
{
    // Must run before the setting below is read: on a first run this turns background play on, and
    // the audio mode then becomes MediaPlayback.
    writeFirstRunDefaults();
    const bool background = LocalSaveData::enableBackgroundPlay();
    Platform::background()->setRunInBackground(background);
    Platform::background()->setAudioMode(background ? BackgroundService::AudioMode::MediaPlayback
                                                    : BackgroundService::AudioMode::Ambient);
}

// The theme loads the whole queue; the remote settings follow it.
void Root::loadTheme(AssetManager *assets)
{
    // With no asset store there is no theme to wait for, so the start moves on at once.
    if (!assets) {
        onThemeComplete();
        return;
    }
    _theme = std::make_unique<AtlasTheme>(assets->pictureFolder(ATLAS_PATH), assets);
    connect(_theme.get(), &BaseTheme::complete, this, &Root::onThemeComplete);
}

QList<NotificationsHelper::BookedReview> Root::bookedReviews(AppDB *db)
{
    QList<NotificationsHelper::BookedReview> booked;
    if (!db)
        return booked;
    // The callback fills the local list by reference, so it has to run before selectAllData()
    // returns. A null result counts as no rows.
    db->selectAllData(
        AppDB::PROGRESS_TABLE,
        [&booked](const AppDB::Rows &rows) {
            for (const QVariantMap &row : rows ? *rows : QList<QVariantMap>())
                booked.append({row.value("month").toInt(), row.value("day").toInt(),
                               row.value("repeat").toInt(), row.value("pushtime").toDouble()});
        },
        AppDB::OPTION_REVIEW_BOOKED);
    return booked;
}

void Root::reconcileReminders()
{
    if (!_appDB || !_notiHelper)
        return;
    const QList<NotificationsHelper::BookedReview> booked = bookedReviews(_appDB);
    // The silent list only needs the bookings that still stand.
    QList<double> silent;
    // Stored times 100 and 200 with a booking only at 200 leave just 200. The sizes then differ, 1
    // against 2, and the shorter list is written back; otherwise the store is not touched.
    if (const QList<double> *stored = LocalSaveData::silentReviewTimes()) {
        for (const NotificationsHelper::BookedReview &review : booked) {
            if (stored->contains(review.pushtime))
                silent.append(review.pushtime);
        }
        if (silent.size() != stored->size())
            LocalSaveData::setSilentReviewTimes(silent);
    }
    _notiHelper->reconcile(booked, AppSettings::nowTime(), LocalSaveData::enableAlarm(), silent);
}

void Root::writeFirstRunDefaults()
{
    // A missing list, as opposed to an empty one, marks a first run.
    if (!LocalSaveData::downloadedWordIdx()) {
        // One store write: downloadedWordIdx marks the defaults as written, so
        // it may never reach the disk without them.
        LocalSaveData::transaction([] {
            LocalSaveData::setOpenedMonth(0);
            LocalSaveData::setDownloadedNagIdx({});
            LocalSaveData::setDownloadedNagTxtIdx({});
            LocalSaveData::setDownloadedSenIdx({});
            LocalSaveData::setDownloadedWordIdx({});
            LocalSaveData::setEnableAlarm(true);
            LocalSaveData::setEnableBackgroundPlay(true);
        });
    } else if (StudyData::currentMonth() < 0) {
        // A current month below 0 counts as none chosen, so the latest studied month is taken up
        // again.
        StudyData::selectMonth(LocalSaveData::latestStudyMonth());
    }
}

void Root::onThemeComplete()
{
    if (!_customTheme)
        _customTheme = new CustomTheme(this);
    // An unusable database ends the start before the network is asked. A recovered one passes,
    // since it was started afresh and the toast has said so.
    if (_appDB && (_appDB->openState() == AppDB::OpenState::Failed ||
                   _appDB->openState() == AppDB::OpenState::Unavailable)) {
        showDatabaseError();
        return;
    }
    _netManager->loadURL(
        NetManager::SITE_FTP() + RemoteSettingsCheck::PATH, this,
        [this](const QString &text) { onSettingsLoaded(text); },
        [this](const QString &) { showNetworkError(); });
}

void Root::onSettingsLoaded(const QString &text)
{
    const QString version = DeviceInfo::version();
    switch (RemoteSettingsCheck::decide(text, AppSettings::isIOS, version)) {
    case RemoteSettingsCheck::Proceed:
        // Before any screen can read the cache.
        ContentStamp::refresh(text, NetManager::SITE_FTP());
        showNavigator();
        break;
    case RemoteSettingsCheck::ForceUpdate:
        forceUpdate();
        break;
    case RemoteSettingsCheck::LoadError:
        qCWarning(lcStart) << "the remote settings file is unreadable; treated as a load error";
        showNetworkError();
        break;
    }
}

void Root::showNavigator()
{
    // The view learns of the navigator before initialize() runs. Spinner and touch lock are lifted
    // only after it returns, so nothing can be tapped on a half-built screen; the splash stays
    // until screenDrawn().
    _navigator = new MainScreen(this);
    emit navigatorChanged();
    _navigator->initialize();
    loaderInd()->setVisible(false);
    setTouchable(true);
    emit startFinished();
}

void Root::screenDrawn()
{
    // Before the navigator the splash is all there is (a forced update stays on it).
    if (!_navigator || !_splashVisible)
        return;
    // Further reports stop at the check above, so the view is told only once that the splash has
    // gone.
    _splashVisible = false;
    emit splashVisibleChanged();
}

void Root::forceUpdate()
{
    // The app stays on the splash with the spinner; it never goes on.
    _waitingForUpdate = true;
    emit waitingForUpdateChanged();
    // Neither the spinner nor the touch lock is lifted here, and no navigator is made; the button
    // only opens the store page for the platform.
    Platform::alert()->show(UPDATE_TITLE, UPDATE_MESSAGE, {UPDATE_BUTTON}, false, this, [](int) {
        const QString url =
            AppSettings::isIOS
                ? AppSettings::APP_STORE_PAGE() + AppSettings::APP_ID_IOS()
                : QStringLiteral("market://details?id=") + AppSettings::APP_ID_ANDROID();
        Platform::urlOpener()->openUrl(QUrl(url));
    });
    emit startFinished();
}

void Root::showDatabaseError()
{
    // This method is public and may be called from outside the start too; a second call adds
    // neither another dialog nor another startFinished.
    if (_errorShown)
        return;
    _errorShown = true;
    loaderInd()->setVisible(false);
    QString message = DB_FAILED_MESSAGE;
    // Failed keeps the general message. Unavailable means the storage refused, and the text then
    // depends on whether it is full.
    if (_appDB && _appDB->openState() == AppDB::OpenState::Unavailable)
        message = _appDB->storageFull() ? DB_FULL_MESSAGE : DB_STORAGE_MESSAGE;
    auto *dialog = new ConfirmDialog(NETWORK_TITLE, message, 330, ConfirmDialog::OK_WIDE, false);
    // Exit code 1 marks the database failure; the network dialog below leaves with 0.
    dialog->setYesCallback([] { Platform::appExit()->exit(1); });
    dialog->show();
    emit startFinished();
}

void Root::showNetworkError()
{
    // The spinner would take every touch and leave the dialog unanswerable.
    loaderInd()->setVisible(false);
    // Serves both a failed request and a settings file that could not be read, so the user sees
    // the same text for either.
    auto *dialog =
        new ConfirmDialog(NETWORK_TITLE, NETWORK_MESSAGE, 330, ConfirmDialog::OK_WIDE, false);
    dialog->setYesCallback([] { Platform::appExit()->exit(0); });
    dialog->show();
    emit startFinished();
}
