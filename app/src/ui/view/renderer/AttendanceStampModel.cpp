/*
 * Turns attendance scores and dates into rows for QML. The constructor works out each row's
 * picture and weekday once, and data() serves them and builds the spoken name on request from the
 * same two values.
 */
#include "view/renderer/AttendanceStampModel.h"

AttendanceStampModel::AttendanceStampModel(const QList<double> &scores, const QList<QDate> &days,
                                           QObject *parent)
    : QAbstractListModel(parent)
{
    for (qsizetype row = 0; row < scores.size(); ++row) {
        _pictures.append(stampPicture(scores.at(row)));
        // value() gives a null date when days is shorter than scores, and weekdayName() turns that
        // into an empty string, so both lists keep one entry per score.
        _weekdays.append(weekdayName(days.value(row)));
    }
}

int AttendanceStampModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(_pictures.size());
}

QVariant AttendanceStampModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= _pictures.size())
        return {};
    switch (role) {
    case PictureRole:
        return _pictures.at(index.row());
    case DayRole:
        return index.row();
    case WeekdayRole:
        return _weekdays.at(index.row());
    case SpokenNameRole:
        return spokenName(index.row(), _weekdays.at(index.row()), _pictures.at(index.row()));
    default:
        return {};
    }
}

QHash<int, QByteArray> AttendanceStampModel::roleNames() const
{
    return {{PictureRole, "picture"},
            {DayRole, "day"},
            {WeekdayRole, "weekday"},
            {SpokenNameRole, "spokenName"}};
}

// Attendance is read back from the picture name, so the comparisons must go through
// stampPicture(). Day 2 with no weekday and the attended picture gives "5일 전, 출석"; an empty
// picture gives the time alone.
QString AttendanceStampModel::spokenName(int day, const QString &weekday, const QString &picture)
{
    // Day 0 is seven days before today.
    const QString when = weekday.isEmpty() ? QStringLiteral("%1일 전").arg(7 - day)
                                           : weekday + QStringLiteral("요일");
    if (picture == stampPicture(1))
        return when + QStringLiteral(", 출석");
    if (picture == stampPicture(0))
        return when + QStringLiteral(", 결석");
    return when;
}

// Only exactly 1 and exactly 0 have a picture; another value, such as 0.5, gives an empty name.
QString AttendanceStampModel::stampPicture(double score)
{
    if (score == 1)
        return QStringLiteral("puAttendance1");
    if (score == 0)
        return QStringLiteral("puAttendance2");
    return QString();
}

QStringList AttendanceStampModel::pictureNames()
{
    return {stampPicture(1), stampPicture(0)};
}

QString AttendanceStampModel::weekdayName(const QDate &date)
{
    static const QStringList NAMES = {
        QStringLiteral("월"), QStringLiteral("화"), QStringLiteral("수"), QStringLiteral("목"),
        QStringLiteral("금"), QStringLiteral("토"), QStringLiteral("일")};
    // dayOfWeek() runs from 1 for Monday to 7 for Sunday, so Sunday reads index 6. An invalid date
    // would give 0 and index -1, hence the test.
    return date.isValid() ? NAMES.at(date.dayOfWeek() - 1) : QString();
}
