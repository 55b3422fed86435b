#pragma once

#include "AppDriver.h"
#include "UiQuery.h"
#include "platform/api/LocalNotification.h"

#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <optional>

class QQuickItem;
class QuizScreen;
class StudyItemScreen;
class StudyListScreen;
class StudyRoomScreen;

// The steps a learner takes through the first week, on an app that an
// AppDriver runs: each asserts what the learner sees on the way. Screenshots
// go through shot when it is set.
class WeekRoad
{
public:
    static constexpr double DAY = 86400000.0;
    static constexpr int ALL_ITEMS = 1023;

    explicit WeekRoad(AppDriver &driver) : _driver(driver) {}

    // The road's clock: the system's, moved forward by whole days; set as the
    // app's and the notification backend's own.
    static double nowMs();
    static void setDay(int day);
    static void useClock(bool on);

    // Lesson 1's texts from the real course builder, into out.
    static bool buildCourse(const QString &out);
    // The driver's content tree: the built texts, short tones as every sound.
    static bool fillContent(AppDriver &driver, const QString &course, int soundMs);

    static QString picture(const QString &name);
    static QString sourceOf(const QQuickItem *item);

    std::function<void(const QString &name)> shot;

    StudyRoomScreen *room() const;
    StudyItemScreen *pager() const;
    QuizScreen *quiz() const;
    StudyListScreen *list() const;
    bool stripSettled() const;

    // The set's row in the study database (empty when there is none).
    QVariantMap progressRow(int set) const;
    int favouriteRows() const;
    QList<LocalNotification> pending() const;

    // A start on the current storage up to the study room, as a learner gets
    // there: the first run's movie skipped by its second tap, a new day's
    // attendance card confirmed. Tells whether the movie and the card showed.
    void arrive(bool *sawMovie = nullptr, bool *sawCard = nullptr);
    // The attendance card of a new day: its stamps, oldest first, then confirmed.
    void confirmAttendance(const QStringList &stamps, const QString &shotName);
    // The set's face and status line in the study room.
    void compareSet(int set, const QString &face, const QString &status, bool glow);
    // Opens a set's list from the study room; compares its review text if given.
    void openSet(int set, const std::optional<QString> &reviewText, int rows = 10);
    // Play all on the open list, through the ten words to the chooser; picks
    // choice and confirms it.
    void playAllThrough(const QString &chooserTitle, int choice, const QString &shotName);
    // The open list's reserve button, through its chooser, back to the room.
    void reserve(int choice);
    // The set's row after a pass, its reminder pending with the set's id.
    void compareBooked(int set, int repeat, int choice);
    // From the study room's test button through 40 right answers to the room.
    void playQuizAllRight(const QString &shotPrefix);
    QString testButtonLabel() const;

private:
    int rowOf(bool right) const;
    bool tapChoice(int row);
    void takeShot(const QString &name) const;

    AppDriver &_driver;
};
