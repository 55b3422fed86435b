#pragma once

#include <QString>

class AppDB;
class NotificationsHelper;

// Books a finished set's review from what the review-time chooser answered:
// the set's reminder and its stored review time, as one step. The chooser's
// moments are made and read here too.
class ReviewBooking
{
public:
    static constexpr int ALL_STUDIED = 1023;
    // The store refused the booking: the learner is told, and the set can be
    // booked again from its list.
    static inline const QString NOT_STORED_TOAST =
        QStringLiteral("복습 예약을 저장하지 못했습니다. 저장 공간을 확인해 주세요.");

    struct Set
    {
        int month;
        int day;
        int lesson; // carried in the reminder's payload
    };
    // The set that StudyData has open.
    static Set currentSet();

    // The moment (seconds since 1970) of review choice 0 to 2, counted from nowMs.
    static double momentOf(int choice, double nowMs);
    // The choice whose delay a moment made at about nowMs has.
    static int choiceOf(double moment, double nowMs);

    // Either may be null: no store books nothing; no helper books without a reminder.
    ReviewBooking(AppDB *db, NotificationsHelper *reminders) : _db(db), _reminders(reminders) {}

    // answer is what the chooser carried: the chosen moment in seconds, NaN
    // for confirm without a choice, -1 for the close button. Stores the set as
    // studied with its repeat count and, when a moment was chosen, that review
    // time, with its reminder while alarms are on. False when the store
    // refused the write; the reminder is then withdrawn and the learner told
    // (NOT_STORED_TOAST).
    bool book(const Set &set, int repeat, double answer) const;

private:
    AppDB *_db;
    NotificationsHelper *_reminders;
};
