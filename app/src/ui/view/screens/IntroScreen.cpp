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
    if (!LocalSaveData::didMigrate())
        db->migration([this](int) { readMonthTable(); });
    else
        readMonthTable();
}

void IntroScreen::readMonthTable()
{
    Root::appDB()->selectAllData(AppDB::MONTH_TABLE, [this](const AppDB::Rows &) {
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
}
