/*
 * Combines a constant table of settings rows with a per-row on/off flag and serves both as a flat
 * list. The static lookups read the table and give an empty or false answer for a row outside it;
 * data() builds on them and on isChecked(). setChecked() changes only the flag held here and
 * notifies the view, so storing the setting is up to the caller.
 */
#include "view/renderer/SettingRowModel.h"

namespace {

struct RowInfo
{
    const char *label;
    const char *icon;
    bool hasSwitch;
};

// Entries must stay in the order of the Row enum, since its values index this table and the flags
// alike. A row added or moved in one has to be added or moved in the other.
const RowInfo ROWS[SettingRowModel::ROW_COUNT] = {
    {"선생님 소개", "StIconIntro", false},
    {"알람설정", "StIconAlarm", true},
    {"백그라운드 재생", "StIconBackgroundPlay", true},
    {"화면꺼짐 방지", "StIconPreventScreenOff", true},
    {"문의하기", "StIconFeedback", false},
    {"평점주기", "StIconEval", false},
    {"캐시데이터 삭제", "StIconRemove", false},
};

bool validRow(int row)
{
    return row >= 0 && row < SettingRowModel::ROW_COUNT;
}

} // namespace

SettingRowModel::SettingRowModel(QObject *parent) : QAbstractListModel(parent) {}

QString SettingRowModel::label(int row)
{
    return validRow(row) ? QString::fromUtf8(ROWS[row].label) : QString();
}

QString SettingRowModel::icon(int row)
{
    return validRow(row) ? QString::fromLatin1(ROWS[row].icon) : QString();
}

bool SettingRowModel::hasSwitch(int row)
{
    return validRow(row) && ROWS[row].hasSwitch;
}

QStringList SettingRowModel::pictureNames()
{
    // The arrow is shared by the rows and is not in the table, so it is put in first, ahead of the
    // row icons.
    QStringList names{ARROW_PICTURE};
    for (int row = 0; row < ROW_COUNT; ++row)
        names.append(icon(row));
    return names;
}

bool SettingRowModel::isChecked(int row) const
{
    return validRow(row) && _checked[row];
}

void SettingRowModel::setChecked(int row, bool checked)
{
    // hasSwitch() also checks the range, and it runs first, so the flag array is never read out of
    // bounds here. Rows without a switch keep their flag false.
    if (!hasSwitch(row) || _checked[row] == checked)
        return;
    _checked[row] = checked;
    const QModelIndex at = index(row);
    // The ON/OFF text is derived from the flag, so both roles have to be announced or the text
    // would stay behind the switch.
    emit dataChanged(at, at, {CheckedRole, SwitchTextRole});
}

int SettingRowModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ROW_COUNT;
}

QVariant SettingRowModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || !validRow(index.row()))
        return {};
    const int row = index.row();
    switch (role) {
    case LabelRole:
        return label(row);
    case IconRole:
        return icon(row);
    case ArrowRole:
        // Given for every row, with or without a switch; the view has HasSwitchRole to decide
        // which of the two to show.
        return ARROW_PICTURE;
    case HasSwitchRole:
        return hasSwitch(row);
    case CheckedRole:
        return isChecked(row);
    case SwitchTextRole:
        return isChecked(row) ? ON_TEXT : OFF_TEXT;
    default:
        return {};
    }
}

QHash<int, QByteArray> SettingRowModel::roleNames() const
{
    return {{LabelRole, "label"},      {IconRole, "iconName"},
            {ArrowRole, "arrowName"},  {HasSwitchRole, "hasSwitch"},
            {CheckedRole, "switchOn"}, {SwitchTextRole, "switchText"}};
}
