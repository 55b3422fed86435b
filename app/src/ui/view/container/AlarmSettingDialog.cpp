/*
 * Holds the user's choice of a review time and reports it once through the close signal.
 * tapChoice() changes the selection kept in the choice model, and pressConfirm() turns the
 * selected index into a moment counted from the present time. Whichever button is pressed first
 * sets _done, after which taps and presses do nothing.
 */
#include "view/container/AlarmSettingDialog.h"

#include "appdata/AppSettings.h"
#include "manager/ReviewBooking.h"
#include "view/container/PopUpManager.h"

#include <QUrl>

#include <algorithm>
#include <limits>

static_assert(AlarmSettingDialog::CHOICES == ReviewChoiceModel::COUNT, "a button a choice");

AlarmSettingDialog::AlarmSettingDialog(int idxSelected, bool isSimple, QObject *parent)
    : QObject(parent), _isSimple(isSimple), _choices(new ReviewChoiceModel(this))
{
    // Turns a count into an index: 1 selects 0, 3 or more selects 2, and 0 gives -1, no choice.
    _choices->setSelected(std::min(idxSelected, 3) - 1);
}

QString AlarmSettingDialog::title() const
{
    return _isSimple ? QStringLiteral("학습예약") : QStringLiteral("학습완료");
}

QString AlarmSettingDialog::message() const
{
    return _isSimple ? QStringLiteral("학습하실 시점을 정해주세요")
                     : QStringLiteral("학습한 내용을 완전히 잊기 전에\n복습할 시점을 정해주세요.");
}

void AlarmSettingDialog::show()
{
    PopUpManager::instance()->addPopUp(
        this, QUrl(QStringLiteral("qrc:/Vembrik/qml/container/AlarmSettingDialog.qml")));
}

void AlarmSettingDialog::tapChoice(int index)
{
    if (_done || index < 0 || index >= CHOICES)
        return;
    _choices->setSelected(_choices->selected() == index ? -1 : index);
    emit selectedIndexChanged();
}

void AlarmSettingDialog::pressConfirm()
{
    if (_done)
        return;
    // Set before the signal, so a handler that presses again cannot send a second answer.
    _done = true;
    const int choice = _choices->selected();
    emit close(choice < 0 ? std::numeric_limits<double>::quiet_NaN()
                          : ReviewBooking::momentOf(choice, AppSettings::nowTime()));
}

void AlarmSettingDialog::pressClose()
{
    if (_done)
        return;
    _done = true;
    emit close(-1);
}
