/*
 * Connects the settings rows to stored flags and platform services. initialize() fills the
 * switches from LocalSaveData; afterwards pressRow() runs the action rows and setSwitch() the
 * switch rows, each ignoring the other's kind. A switch change is stored first, then applied to
 * the running app, and shown in the row model last. Deleting the cache runs on after the call
 * returns and reports its end through the shared spinner and a toast.
 */
#include "view/screens/SettingScreen.h"

#include "Root.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "manager/CacheCleaner.h"
#include "platform/api/Platform.h"
#include "utils/ContactMail.h"
#include "utils/DeviceInfo.h"
#include "utils/NotificationsHelper.h"
#include "utils/ProcessIndicator.h"
#include "view/container/PopUpManager.h"
#include "view/container/TutorInfoContainer.h"
#include "view/renderer/SettingRowModel.h"
#include "view/screens/MainScreen.h"

SettingScreen::SettingScreen(QObject *parent) : BaseScreen(parent), _rows(new SettingRowModel(this))
{}

void SettingScreen::initialize()
{
    _rows->setChecked(SettingRowModel::AlarmRow, LocalSaveData::enableAlarm());
    _rows->setChecked(SettingRowModel::BackgroundPlayRow, LocalSaveData::enableBackgroundPlay());
    _rows->setChecked(SettingRowModel::WakeScreenRow, LocalSaveData::enableWakeScreen());
    _versionText = QStringLiteral("v") + DeviceInfo::version();
    emit versionTextChanged();
}

void SettingScreen::backKey()
{
    PopUpManager *layer = PopUpManager::instance();
    // One press closes all pop-ups together and keeps the screen; only the next press leaves it.
    if (layer->count() > 0) {
        layer->removeAll();
        return;
    }
    emit navigate(MainScreen::COMPLETE);
}

void SettingScreen::pressRow(int row)
{
    switch (row) {
    case SettingRowModel::TutorRow:
        TutorInfoContainer::show();
        break;
    case SettingRowModel::FeedbackRow:
        openMail();
        break;
    case SettingRowModel::RatingRow:
        Platform::urlOpener()->openUrl(ratingUrl(AppSettings::isIOS, isDesktopBuild()));
        break;
    case SettingRowModel::RemoveCacheRow:
        removeCache();
        break;
    default:
        // Switch rows act through their switch only.
        break;
    }
}

void SettingScreen::setSwitch(int row, bool on)
{
    switch (row) {
    case SettingRowModel::AlarmRow:
        setAlarm(on);
        break;
    case SettingRowModel::BackgroundPlayRow:
        setBackgroundPlay(on);
        break;
    case SettingRowModel::WakeScreenRow:
        setWakeScreen(on);
        break;
    default:
        // Returns instead of breaking, so a row without a switch never gets a checked state in the
        // model.
        return;
    }
    _rows->setChecked(row, on);
}

void SettingScreen::setAlarm(bool on)
{
    LocalSaveData::setEnableAlarm(on);
    if (on) {
        // Reminders cancelled earlier stay cancelled; finished sets book new
        // ones. The start's check must not bring the old ones back either.
        QList<double> silent;
        // Collects the push time of every review still booked in the database; the saved list is
        // what marks them as silent.
        for (const NotificationsHelper::BookedReview &review : Root::bookedReviews(Root::appDB()))
            silent.append(review.pushtime);
        LocalSaveData::setSilentReviewTimes(silent);
        Platform::toast()->show(ALARM_ON_TOAST);
        return;
    }
    // Without a shared helper a temporary one does the cancelling, so switching off cancels in
    // either case.
    if (NotificationsHelper *helper = Root::notiHelper())
        helper->cancelAll();
    else
        NotificationsHelper().cancelAll();
    Platform::toast()->show(ALARM_OFF_TOAST);
}

void SettingScreen::setBackgroundPlay(bool on)
{
    LocalSaveData::setEnableBackgroundPlay(on);
    BackgroundService *background = Platform::background();
    background->setRunInBackground(on);
    // The mode changes along with the permission to run on: media playback when on, ambient when
    // off.
    background->setAudioMode(on ? BackgroundService::AudioMode::MediaPlayback
                                : BackgroundService::AudioMode::Ambient);
}

void SettingScreen::setWakeScreen(bool on)
{
    LocalSaveData::setEnableWakeScreen(on);
    // Applied at once as well as stored, so the switch works without a restart.
    Platform::screenAwake()->setKeepAwake(on);
}

void SettingScreen::openMail()
{
    Platform::urlOpener()->openUrl(ContactMail::mailUrl(AppSettings::SUPPORT_MAIL(),
                                                        Platform::deviceInfo()->manufacturer(),
                                                        DeviceInfo::version()));
}

QUrl SettingScreen::ratingUrl(bool isIOS, bool isDesktop)
{
    if (isIOS || isDesktop)
        return QUrl(AppSettings::APP_STORE_PAGE() + AppSettings::APP_ID_IOS());
    // The market scheme is handled by the store app on Android, which is why a desktop build takes
    // the web page above.
    return QUrl(QStringLiteral("market://details?id=") + AppSettings::APP_ID_ANDROID());
}

bool SettingScreen::isDesktopBuild()
{
#if defined(Q_OS_ANDROID) || defined(Q_OS_IOS)
    return false;
#else
    return true;
#endif
}

bool SettingScreen::removeCache()
{
    // Checked before the spinner appears, because only the deletion's callback hides it again.
    if (!CacheCleaner::hasCache())
        return false;
    ProcessIndicator::shared()->setVisible(true);
    // Nothing of the screen is captured: the chain ends even if it closes.
    CacheCleaner::deleteAll([] {
        ProcessIndicator::shared()->setVisible(false);
        Platform::toast()->show(DELETED_TOAST);
    });
    return true;
}
