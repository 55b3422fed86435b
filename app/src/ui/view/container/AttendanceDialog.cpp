#include "view/container/AttendanceDialog.h"

#include "manager/AttendanceManager.h"
#include "view/container/PopUpManager.h"

#include <QUrl>
#include <QVariantMap>

namespace {

// Offsets on the card picture, along the path drawn on it.
constexpr QPoint OFFSETS[7] = {{50, 4},   {158, 10}, {236, 66}, {162, 129},
                               {52, 173}, {53, 272}, {183, 305}};

} // namespace

AttendanceDialog::AttendanceDialog(QObject *parent) : QObject(parent)
{
    for (int day = 0; day < 7; ++day) {
        const double score = AttendanceManager::scores.value(day, 0.5);
        const QPoint at = stampOffset(day);
        _stamps.append(QVariantMap{{QStringLiteral("picture"), stampPicture(score)},
                                   {QStringLiteral("x"), at.x()},
                                   {QStringLiteral("y"), at.y()}});
    }
}

QPoint AttendanceDialog::stampOffset(int day)
{
    return day >= 0 && day < 7 ? OFFSETS[day] : QPoint();
}

QString AttendanceDialog::stampPicture(double score)
{
    if (score == 1)
        return QStringLiteral("puAttendance1");
    if (score == 0)
        return QStringLiteral("puAttendance2");
    return QString();
}

void AttendanceDialog::show()
{
    PopUpManager::instance()->addPopUp(
        this, QUrl(QStringLiteral("qrc:/Vembrik/qml/container/AttendanceDialog.qml")), SLIDE_HEIGHT,
        PopUpManager::SlideIn, PopUpManager::centredY(SLIDE_HEIGHT));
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
