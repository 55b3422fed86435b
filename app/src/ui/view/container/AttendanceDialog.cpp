#include "view/container/AttendanceDialog.h"

#include "manager/AttendanceManager.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/AttendanceStampModel.h"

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

} // namespace

AttendanceDialog::AttendanceDialog(QObject *parent)
    : QObject(parent), _stamps(new AttendanceStampModel(scoresShown(), this))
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
