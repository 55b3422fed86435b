#include "view/screens/IntroScreen.h"

#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/PromotionCheck.h"
#include "view/screens/MainScreen.h"

IntroScreen::IntroScreen(QObject *parent) : BaseScreen(parent) {}

int IntroScreen::promotionCardHeight()
{
    return int(AppSettings::height * 0.7);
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
        if (LocalSaveData::isShowInfo())
            PromotionCheck::instance()->start(Root::netManager());
        if (!LocalSaveData::didMigrate())
            LocalSaveData::setDidMigrate(true);
    });
    if (!read)
        databaseFailed();
}
