/*
 * Holds the lesson rows and takes their text and background from LessonListRenderer each time
 * data() is asked. The setters change the stored state first and then report the touched rows
 * through rowChanged(), so the view reads the new values.
 */
#include "view/renderer/LessonListModel.h"

#include "view/renderer/LessonListRenderer.h"

LessonListModel::LessonListModel(int lessons, QObject *parent) : QAbstractListModel(parent)
{
    for (int i = 0; i < lessons; ++i)
        _items.append(LessonListItem{QString::number(i + 1), false, 0});
}

int LessonListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_items.size());
}

QVariant LessonListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _items.size())
        return {};
    const int row = index.row();
    const LessonListItem &item = _items.at(row);
    switch (role) {
    case TextRole:
        return LessonListRenderer::rowText(row, item.score);
    case BackgroundRole:
        return LessonListRenderer::background(row, row == _selected);
    case TextureRole:
        return item.texture;
    case ScoreRole:
        return item.score;
    case SpokenNameRole:
        // What a screen reader says: the lesson in Korean and its best score.
        return item.score > 0 ? QStringLiteral("레슨 %1, 최고 %2점").arg(row + 1).arg(item.score)
                              : QStringLiteral("레슨 %1").arg(row + 1);
    default:
        return {};
    }
}

QHash<int, QByteArray> LessonListModel::roleNames() const
{
    return {{TextRole, "text"},
            {BackgroundRole, "background"},
            {TextureRole, "texture"},
            {ScoreRole, "score"},
            {SpokenNameRole, "spokenName"}};
}

// The lesson counts from 0. An unknown lesson or an unchanged score is ignored; otherwise the new
// score replaces the old one, even if it is lower.
void LessonListModel::setScore(int lesson, int score)
{
    if (lesson < 0 || lesson >= _items.size() || _items.at(lesson).score == score)
        return;
    _items[lesson].score = score;
    rowChanged(lesson);
}

void LessonListModel::setSelected(int row)
{
    if (row == _selected)
        return;
    // Both rows need a redraw: going from 2 to 5, row 2 returns to its plain background and row 5
    // takes the chosen one.
    const int before = _selected;
    _selected = row;
    rowChanged(before);
    rowChanged(row);
}

void LessonListModel::rowChanged(int row)
{
    // Lets setSelected() pass -1 for no row without a check of its own.
    if (row < 0 || row >= _items.size())
        return;
    const QModelIndex i = index(row);
    // No roles are named, which tells the view that all of the row's data may have changed.
    emit dataChanged(i, i);
}
