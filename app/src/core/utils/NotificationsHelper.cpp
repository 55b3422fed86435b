/*
 * Schedules and withdraws review reminders, and brings the platform's pending list back in line
 * with the booked reviews. The id computed from month and day is the only link between a booking
 * and its reminder, so reconcile looks up both sides by it. It first withdraws what has no booking
 * and notes what may stay, then schedules what is missing. Restored reminders take the same route
 * as new ones, through scheduleSetReview.
 */
#include "utils/NotificationsHelper.h"

#include "appdata/AppDataLog.h"
#include "appdata/StudyData.h"
#include "platform/api/Platform.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>

#include <algorithm>
#include <cmath>

void NotificationsHelper::scheduleLocalNotification(int id, const QString &title,
                                                    const QString &body, double fireTime,
                                                    const QString &payload)
{
    LocalNotification n;
    n.id = id;
    n.title = title;
    n.body = body;
    // reconcile recognises the app's reminders by this channel and leaves those of other channels
    // alone.
    n.channel = CHANNEL_ID;
    n.colour = ACCENT_COLOUR;
    n.fireTime = fireTime;
    n.payload = payload;
    Platform::notifications()->schedule(n);
}

void NotificationsHelper::cancel(int id)
{
    // Not held back by a missing permission: on a phone it can be withdrawn after
    // scheduling, and a reminder kept then would show once it is given back.
    LocalNotificationService *service = Platform::notifications();
    if (service->isSupported())
        service->cancel(id);
}

void NotificationsHelper::cancelAll()
{
    LocalNotificationService *service = Platform::notifications();
    if (service->isSupported())
        service->cancelAll();
}

QList<int> NotificationsHelper::reconcile(const QList<BookedReview> &booked, double now,
                                          bool restore, const QList<double> &silent)
{
    LocalNotificationService *service = Platform::notifications();
    if (!service->isSupported())
        return {};
    QHash<int, double> bookedAt;
    // Month 2, day 5 becomes id 305. Ids stay distinct only while day is between 0 and 99; of two
    // bookings with one id, the later replaces the earlier.
    for (const BookedReview &review : booked)
        bookedAt.insert(setNotificationId(review.month, review.day), review.pushtime);
    QSet<int> pending;
    for (const LocalNotification &n : service->pending()) {
        if (n.channel != CHANNEL_ID)
            continue;
        const auto review = bookedAt.constFind(n.id);
        // Times are doubles, so a difference below one millisecond still counts as the same. A
        // reminder for a booked set at another time is withdrawn too, and the second pass can then
        // schedule it at the booked time.
        if (review != bookedAt.constEnd() && std::abs(*review - n.fireTime) < 1) {
            pending.insert(n.id);
            continue;
        }
        qCInfo(lcReminders) << "reminder" << n.id << "has no booked review; withdrawn";
        service->cancel(n.id);
    }
    QList<int> restored;
    if (!restore)
        return restored;
    for (const BookedReview &review : booked) {
        const int id = setNotificationId(review.month, review.day);
        // Skips reviews already due, those whose reminder was kept above, and silent ones. The
        // silent test compares doubles exactly, so that list must hold the very values stored as
        // pushtime.
        if (review.pushtime <= now || pending.contains(id) || silent.contains(review.pushtime))
            continue;
        qCInfo(lcReminders) << "booked review" << id << "had no reminder; scheduled again";
        // The lesson index counts on across months; the division drops its fraction, so
        // neighbouring sets share a lesson.
        scheduleSetReview(review.month, review.day,
                          review.month * StudyData::LESSONS_PER_MONTH +
                              review.day / StudyData::SETS_PER_LESSON,
                          preselectedChoice(review.repeat), review.pushtime);
        restored.append(id);
    }
    return restored;
}

int NotificationsHelper::preselectedChoice(int repeat)
{
    // Repeat counts 0 and 1 give choice 0, 2 gives 1, and 3 or more give 2.
    return std::clamp(std::min(repeat, 3) - 1, 0, 2);
}

void NotificationsHelper::scheduleSetReview(int month, int day, int lesson, int choice,
                                            double fireTime)
{
    scheduleLocalNotification(setNotificationId(month, day), REVIEW_TITLE, reviewBody(choice),
                              fireTime, reviewPayload(lesson, day));
}

QString NotificationsHelper::reviewBody(int choice)
{
    // value() gives an empty text for a choice outside the list, where indexing would be invalid.
    const QString elapsed = StudyData::STR_ELAPSE_TIMES.value(choice);
    return QStringLiteral("암기한지 ") + elapsed + QStringLiteral(" 경과 되었습니다.");
}

QString NotificationsHelper::reviewPayload(int lesson, int day)
{
    // The member named currentMonth carries the lesson index.
    const QJsonObject obj{{QStringLiteral("currentMonth"), lesson},
                          {QStringLiteral("currentDay"), day}};
    return QString::fromUtf8(QJsonDocument(obj).toJson(QJsonDocument::Compact));
}
