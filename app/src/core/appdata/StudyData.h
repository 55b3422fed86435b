#pragma once

#include "appdata/ProgressStatusItem.h"
#include "appdata/QuizStatusItem.h"
#include "appdata/StudyListItem.h"
#include "base/StudyItem.h"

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
    // The curriculum: a month holds four lessons of four sets (16 days); the
    // last month holds one lesson only.
    static constexpr int LESSONS_PER_MONTH = 4;
    static constexpr int SETS_PER_LESSON = 4;
    static constexpr int DAYS_PER_MONTH = LESSONS_PER_MONTH * SETS_PER_LESSON;
    static constexpr int ITEMS_PER_SET = 10;
    static constexpr int LAST_MONTH = 6;
    static inline const QStringList STR_ELAPSE_TIMES = {
        QStringLiteral("1일"), QStringLiteral("일주일"), QStringLiteral("30일")};

    static int currentLesson() { return _currentLesson; }
    static int currentMonth() { return _currentMonth; }
    static int currentDay() { return _currentDay; }
    static int currentSet() { return _currentSet; }
    static int mPlusDay() { return _mPlusDay; }
    static int currentQuiz() { return _currentQuiz; }
    static double currentPushTime() { return _currentPushTime; }
    static int currentStudyItemSeq() { return _currentStudyItemSeq; }
    static const QList<int> &selectedItemsSEQ() { return _selectedItemsSEQ; }
    static const QList<StudyListItem> &curStudyListItems() { return _curStudyListItems; }
    static const QList<StudyItem> &curQuizStudyItems() { return _curQuizStudyItems; }
    static const QList<ProgressStatusItem> &progressTblData() { return _progressTblData; }
    static const QList<QuizStatusItem> &quizTblData() { return _quizTblData; }
    static const QStringList &currentStudyProgress() { return _currentStudyProgress; }
    static const QList<int> &favorIdxWords() { return _favorIdxWords; }

    // Handovers between screens, one call each.
    // The lesson on show and its month (lesson list, study room paging, restore).
    static void selectLesson(int lesson);
    static void selectMonth(int month);
    // The set pressed in the study room, for the study list.
    static void selectSet(int day, int set, double pushTime);
    // The current month's rows, as read from the database.
    static void setMonthRows(const QList<ProgressStatusItem> &progress,
                             const QList<QuizStatusItem> &quiz);
    static void setFavorites(const QList<int> &idxWords);
    // The loaded study list, and the items the pager shows from it.
    static void setStudyList(const QList<StudyListItem> &items);
    static void selectItems(const QList<int> &seq, int startSeq);
    static void setCurrentStudyItemSeq(int seq);
    // The quiz of the lesson and its loaded sentence texts.
    static void selectQuiz(int quiz);
    static void setQuizItems(const QList<StudyItem> &items);

    static QString currentContentMode();
    static void setCurrentContentMode(const QString &mode);

    // Marks the shown item studied; false when it already was.
    static bool setSubProgressOn();
    static void setStudyProgress(int progressBin);
    // No mask: a list (My List) whose rows all show as studied.
    static void clearStudyProgress();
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
    static inline int _currentLesson = -1;
    static inline int _currentMonth = -1;
    static inline int _currentDay = 0;
    static inline int _currentSet = 0;
    static inline int _mPlusDay = 0;
    static inline int _currentQuiz = 0;
    static inline double _currentPushTime = -1;
    static inline int _currentStudyItemSeq = 0;
    static inline QList<int> _selectedItemsSEQ;
    static inline QList<StudyListItem> _curStudyListItems;
    static inline QList<StudyItem> _curQuizStudyItems;
    static inline QList<ProgressStatusItem> _progressTblData;
    static inline QList<QuizStatusItem> _quizTblData;
    static inline QStringList _currentStudyProgress = QStringList(10, QStringLiteral("0"));
    static inline QList<int> _favorIdxWords;

    static inline QString _currentContentMode = NAG_MODE;
};
