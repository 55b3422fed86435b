#include "manager/ReviewBooking.h"

#include "appdata/AppDB.h"
#include "appdata/AppDataLog.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "platform/api/Platform.h"
#include "utils/NotificationsHelper.h"

#include <cmath>

namespace {

constexpr int CHOICES = 3;

int delayOf(int choice)
{
    return AppSettings::getTimeSeconds(choice + 1);
}

} // namespace

ReviewBooking::Set ReviewBooking::currentSet()
{
    return {StudyData::currentMonth(), StudyData::currentDay(), StudyData::currentLesson()};
}

double ReviewBooking::momentOf(int choice, double nowMs)
{
    // Whole seconds: the review time is stored as seconds times 1000.
    return std::floor(nowMs / 1000) + delayOf(choice);
}

int ReviewBooking::choiceOf(double moment, double nowMs)
{
    // The delays lie days apart, so the seconds between the chooser and here
    // cannot make another one the nearest.
    const double delay = moment - std::floor(nowMs / 1000);
    int nearest = 0;
    for (int choice = 1; choice < CHOICES; ++choice) {
        if (std::abs(delay - delayOf(choice)) < std::abs(delay - delayOf(nearest)))
            nearest = choice;
    }
    return nearest;
}

bool ReviewBooking::book(const Set &set, int repeat, double answer) const
{
    if (!_db)
        return false;
    // NaN (no choice) and -1 (closed) both leave the review time as it is.
    const bool chosen = std::isfinite(answer) && answer > 0;
    const double pushtime = chosen ? answer * 1000 : -1;

    // The reminder first: an app stopped before the store leaves a reminder
    // with nothing booked, which the next start withdraws (reconcile). The
    // other way round it would leave a booked set without its reminder, which
    // a start can only make again with the delay the repeat count preselects:
    // the one chosen, named in the text, is not stored.
    const bool reminded = chosen && _reminders && LocalSaveData::enableAlarm();
    if (reminded)
        _reminders->scheduleSetReview(set.month, set.day, set.lesson,
                                      choiceOf(answer, AppSettings::nowTime()), pushtime);

    if (_db->updateProgressData(set.month, set.day, ALL_STUDIED, repeat, pushtime))
        return true;
    qCWarning(lcReminders) << "review of set" << set.month << set.day << "not stored";
    if (reminded)
        _reminders->cancel(NotificationsHelper::setNotificationId(set.month, set.day));
    Platform::toast()->show(NOT_STORED_TOAST);
    return false;
}
