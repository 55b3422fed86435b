#pragma once

#include "appdata/ProgressStatusItem.h"
#include "appdata/QuizStatusItem.h"
#include "appdata/StudyItem.h"
#include "appdata/StudyListItem.h"

#include <QList>
#include <QString>
#include <QStringList>

// The in-memory study model shared by all screens: the current selection, the
// rows of the current month and the lists passed between screens. Its
// operations change memory only; callers write the database.
class StudyData
{
public:
    static inline const QString NAG_MODE = QStringLiteral("nagMode");
    static inline const QString SENTENCE_MODE = QStringLiteral("sentenceMode");
    static inline const QStringList STR_ELAPSE_TIMES = {
        QStringLiteral("1일"), QStringLiteral("일주일"), QStringLiteral("30일")};

    static inline int currentLesson = -1;
    static inline int currentMonth = -1;
    static inline int currentDay = 0;
    static inline int currentSet = 0;
    static inline int mPlusDay = 0;
    static inline int currentQuiz = 0;
    static inline double currentPushTime = -1;
    static inline int currentStudyItemSeq = 0;
    static inline QList<int> selectedItemsSEQ;
    static inline QList<StudyListItem> curStudyListItems;
    static inline QList<StudyItem> curQuizStudyItems;
    static inline QList<ProgressStatusItem> progressTblData;
    static inline QList<QuizStatusItem> quizTblData;
    static inline QStringList currentStudyProgress = QStringList(10, QStringLiteral("0"));
    static inline QList<int> favorIdxWords;

    static QString currentContentMode();
    static void setCurrentContentMode(const QString &mode);

    // Marks the shown item studied; false when it already was.
    static bool setSubProgressOn();
    static void setStudyProgress(int progressBin);
    static QStringList getStudyProgress();
    static bool addRepeatCount();
    static int getRepeatCount();
    // Records a quiz score unless the stored best is higher.
    static bool updateScore(int score);

    static int transLessonToMonth(int lesson);
    static void transData();

    // Curriculum arithmetic.
    static int dayOfSet(int lesson, int set) { return (lesson % 4) * 4 + set; }
    static int wordIndex(int month, int day, int item) { return 160 * month + 10 * day + item; }
    static int lessonNumberOfRow(int month, int day) { return month * 4 + day / 4 + 1; }
    static int setNumberOfRow(int day) { return day % 4 + 1; }

    // Back to the start values of a run.
    static void reset();

private:
    static ProgressStatusItem *currentRow();
    static inline QString _currentContentMode = NAG_MODE;
};
