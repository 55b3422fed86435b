#include "view/container/AttendanceDialog.h"

#include "manager/AttendanceManager.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/AttendanceStampModel.h"

#include <QDateTime>
#include <QUrl>

namespace {

// The scores of the days before today, oldest first; an unknown day counts as
// one of the first week.
QList<double> scoresShown()
{
    QList<double> scores;
    for (int day = 0; day < AttendanceDialog::DAYS_SHOWN; ++day)
        scores.append(AttendanceManager::scores.value(day, 0.5));
    return scores;
}

// The dates of those days: from the window the manager keeps, or counted back
// from today when it has none.
QList<QDate> daysShown()
{
    QList<QDate> days;
    for (int day = 0; day < AttendanceDialog::DAYS_SHOWN; ++day) {
        const double midnight = AttendanceManager::weekTimeStamp.value(day, 0);
        days.append(midnight > 0 ? QDateTime::fromMSecsSinceEpoch(qint64(midnight)).date()
                                 : AttendanceManager::today().addDays(day - 7));
    }
    return days;
}

} // namespace

AttendanceDialog::AttendanceDialog(QObject *parent)
    : QObject(parent), _stamps(new AttendanceStampModel(scoresShown(), daysShown(), this))
{}

void AttendanceDialog::show()
{
    PopUpManager::instance()->addPopUp(
        this, QUrl(QStringLiteral("qrc:/Vembrik/qml/container/AttendanceDialog.qml")));
}

void AttendanceDialog::open()
{
    (new AttendanceDialog)->show();
    AttendanceManager::isAttendanceToday = false;
}

void AttendanceDialog::pressConfirm()
{
    if (_done)
        return;
    _done = true;
    emit closed();
    PopUpManager::instance()->removePopUp(this);
}
