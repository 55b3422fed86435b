#pragma once

#include <QAbstractListModel>
#include <QDate>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The attendance card's stamps: one row a day before today, oldest first, with
// its stamp picture (empty for a day of the first week that was not attended)
// and the day's weekday name ("월" .. "일").
class AttendanceStampModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the attendance card")

public:
    enum Roles { PictureRole = Qt::UserRole + 1, DayRole, WeekdayRole, SpokenNameRole };

    // One date a score; a score without a date shows no weekday.
    AttendanceStampModel(const QList<double> &scores, const QList<QDate> &days,
                         QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // The stamp of a day's score: attended, missed in the first week, or none.
    static QString stampPicture(double score);
    static QStringList pictureNames();
    // The short Korean weekday name of a date: "월" for a Monday .. "일".
    static QString weekdayName(const QDate &date);
    // What a screen reader says of a day: its weekday (or how long ago) and
    // whether it was attended.
    static QString spokenName(int day, const QString &weekday, const QString &picture);

private:
    QList<QString> _pictures;
    QList<QString> _weekdays;
};
