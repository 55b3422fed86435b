#include "view/screens/IntroScreen.h"

#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/PromotionCheck.h"
#include "view/container/ADContainer.h"
#include "view/container/PopUpManager.h"
#include "view/screens/MainScreen.h"

namespace {

// The check outlives every intro screen, so it is listened to once a run.
void listenToPromotionCheck()
{
    static bool listening = false;
    if (listening)
        return;
    listening = true;
    QObject::connect(PromotionCheck::instance(), &PromotionCheck::promotionDue,
                     PromotionCheck::instance(),
                     [](const PromotionEntry &entry) { IntroScreen::showPromotion(entry); });
}

} // namespace

IntroScreen::IntroScreen(QObject *parent) : BaseScreen(parent) {}

ADContainer *IntroScreen::showPromotion(const PromotionEntry &entry)
{
    // Root's child, so a pop-up still waiting for its picture goes with the run.
    QObject *owner =
        Root::instance() ? static_cast<QObject *>(Root::instance()) : PromotionCheck::instance();
    auto *ad = new ADContainer(entry, owner);
    QObject::connect(ad, &ADContainer::completed, ad, [ad] {
        // Centred over the screen, with the overlay, without a slide.
        PopUpManager::instance()->addPopUp(
            ad, QUrl(QStringLiteral("qrc:/Vembrik/qml/container/ADContainer.qml")),
            PopUpManager::Centred);
    });
    QObject::connect(ad, &ADContainer::failed, ad, &QObject::deleteLater);
    QObject::connect(ad, &ADContainer::closeRequested, ad, [ad] {
        PromotionCheck::instance()->closedByLearner();
        PopUpManager::instance()->removePopUp(ad);
    });
    return ad;
}

void IntroScreen::initialize()
{
    AppDB *db = Root::appDB();
    if (!db)
        return;
    if (!LocalSaveData::didMigrate()) {
        bool migrated = false;
        db->migration([this, &migrated](int) {
            migrated = true;
            readMonthTable();
        });
        // Statements complete before they return: no callback means it failed.
        if (!migrated)
            databaseFailed();
    } else {
        readMonthTable();
    }
}

void IntroScreen::databaseFailed()
{
    // Waiting here would leave a dark screen for good.
    if (Root *root = Root::instance())
        root->showDatabaseError();
}

void IntroScreen::readMonthTable()
{
    bool read = false;
    Root::appDB()->selectAllData(AppDB::MONTH_TABLE, [this, &read](const AppDB::Rows &) {
        read = true;
        const int month = StudyData::currentMonth() < 0 ? LocalSaveData::latestStudyMonth()
                                                        : StudyData::currentMonth();
        if (StudyData::currentLesson() < 0)
            StudyData::selectLesson(LocalSaveData::latestStudyLesson());
        StudyData::selectMonth(month);
        emit navigate(MainScreen::STUDY_ROOM_SCREEN);
        if (LocalSaveData::isShowInfo()) {
            listenToPromotionCheck();
            PromotionCheck::instance()->start(Root::netManager());
        }
        if (!LocalSaveData::didMigrate())
            LocalSaveData::setDidMigrate(true);
    });
    if (!read)
        databaseFailed();
}
