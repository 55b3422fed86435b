#include "view/container/AlarmSettingDialog.h"

#include "Root.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "utils/NotificationsHelper.h"
#include "view/container/PopUpManager.h"

#include <QUrl>

#include <cmath>
#include <limits>

AlarmSettingDialog::AlarmSettingDialog(int idxSelected, bool isSimple, QObject *parent)
    : QObject(parent), _isSimple(isSimple), _selected(std::min(idxSelected, 3) - 1)
{
    if (_selected < 0)
        _selected = -1;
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

QString AlarmSettingDialog::choicePicture(int index, bool selected)
{
    static const char *names[CHOICES] = {"PuBtnDay", "PuBtnWeek", "PuBtnMonth"};
    if (index < 0 || index >= CHOICES)
        return QString();
    return QLatin1String(names[index]) + (selected ? QLatin1String("_s") : QLatin1String("_n"));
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
    _selected = _selected == index ? -1 : index;
    emit selectedIndexChanged();
}

void AlarmSettingDialog::pressConfirm()
{
    if (_done)
        return;
    _done = true;
    if (_selected < 0) {
        emit close(std::numeric_limits<double>::quiet_NaN());
        return;
    }
    // Whole seconds: the moment is stored as seconds times 1000.
    const double moment =
        std::floor(AppSettings::nowTime() / 1000) + AppSettings::getTimeSeconds(_selected + 1);
    if (LocalSaveData::enableAlarm()) {
        if (NotificationsHelper *helper = Root::notiHelper())
            helper->scheduleSetReview(StudyData::currentMonth(), StudyData::currentDay(),
                                      StudyData::currentLesson(), _selected, moment * 1000);
    }
    emit close(moment);
}

void AlarmSettingDialog::pressClose()
{
    if (_done)
        return;
    _done = true;
    emit close(-1);
}
