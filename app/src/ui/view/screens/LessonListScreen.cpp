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

#include <QVariantMap>

LessonListScreen::LessonListScreen(QObject *parent) : BaseScreen(parent)
{
    for (int i = 0; i < AppSettings::MAX_LESSON; ++i)
        _items.append(LessonListItem{QString::number(i + 1), false, 0});
}

void LessonListScreen::initialize()
{
    emit rowsChanged();
    AppDB *db = Root::appDB();
    if (!db)
        return;
    db->selectAllData(AppDB::QUIZ_TABLE, [this](const AppDB::Rows &rows) {
        if (!rows)
            return;
        for (const QVariantMap &row : *rows) {
            const int lesson = row.value(QStringLiteral("month")).toInt() * 4 +
                               row.value(QStringLiteral("sequence")).toInt();
            if (lesson < 0 || lesson >= AppSettings::MAX_LESSON)
                continue;
            _items[lesson].score = row.value(QStringLiteral("score")).toInt();
        }
        emit rowsChanged();
    });
}

QVariantList LessonListScreen::rows() const
{
    QVariantList list;
    for (int i = 0; i < _items.size(); ++i) {
        list.append(QVariantMap{
            {QStringLiteral("text"), LessonListRenderer::rowText(i, _items.at(i).score)},
            {QStringLiteral("background"), LessonListRenderer::background(i, i == _selected)},
            {QStringLiteral("texture"), _items.at(i).texture}});
    }
    return list;
}

void LessonListScreen::choose(int rowIndex, bool scrolling)
{
    CacheSaveData::isFavorList = false;
    if (scrolling || rowIndex < 0 || rowIndex >= _items.size())
        return;
    _selected = rowIndex;
    emit rowsChanged();
    StudyData::selectLesson(rowIndex);
    LocalSaveData::setLatestStudyLesson(rowIndex);
    LocalSaveData::setLatestStudyMonth(StudyData::currentMonth());
    emit navigate(MainScreen::STUDY_ROOM_SCREEN);
}

void LessonListScreen::backKey()
{
    PopUpManager *layer = PopUpManager::instance();
    if (layer->count() > 0) {
        layer->removeAll();
        return;
    }
    emit navigate(MainScreen::COMPLETE);
}
