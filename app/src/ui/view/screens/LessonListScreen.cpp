/*
 * Fills a list of lessons with quiz scores and turns a chosen row into the current lesson.
 * initialize() reads the quiz table into the row model; choose() records the lesson for this run
 * and for the next start, then asks for the study room. The row number is the lesson number
 * throughout.
 */
#include "view/screens/LessonListScreen.h"

#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/LessonListRenderer.h"
#include "view/screens/MainScreen.h"

LessonListScreen::LessonListScreen(QObject *parent)
    : BaseScreen(parent), _rows(new LessonListModel(AppSettings::MAX_LESSON, this))
{}

void LessonListScreen::initialize()
{
    AppDB *db = Root::appDB();
    if (!db)
        return;
    db->selectAllData(AppDB::QUIZ_TABLE, [this](const AppDB::Rows &rows) {
        if (!rows)
            return;
        for (const QVariantMap &row : *rows) {
            // A month holds four lessons, so month 2 with sequence 3 is lesson 2 * 4 + 3 = 11.
            // Results outside the list are skipped.
            const int lesson = row.value(QStringLiteral("month")).toInt() * 4 +
                               row.value(QStringLiteral("sequence")).toInt();
            if (lesson < 0 || lesson >= AppSettings::MAX_LESSON)
                continue;
            _rows->setScore(lesson, row.value(QStringLiteral("score")).toInt());
        }
    });
}

void LessonListScreen::choose(int rowIndex, bool scrolling)
{
    // Comes before the check, so the favourites flag is reset even when the tap is ignored.
    CacheSaveData::setFavorList(false);
    if (scrolling || rowIndex < 0 || rowIndex >= _rows->rowCount())
        return;
    _rows->setSelected(rowIndex);
    StudyData::selectLesson(rowIndex);
    LocalSaveData::setLatestStudyLesson(rowIndex);
    LocalSaveData::setLatestStudyMonth(StudyData::currentMonth());
    // Sent last, so the lesson is already selected and saved when the next screen starts.
    emit navigate(MainScreen::STUDY_ROOM_SCREEN);
}

void LessonListScreen::backKey()
{
    PopUpManager *layer = PopUpManager::instance();
    // Open pop-ups take the back key first; only a press with none open leaves the screen.
    if (layer->count() > 0) {
        layer->removeAll();
        return;
    }
    emit navigate(MainScreen::COMPLETE);
}
