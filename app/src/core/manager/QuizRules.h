#pragma once

#include <QString>

#include <QStringList>

class AppDB;

// The rules of a lesson quiz that do not depend on the screen: which words,
// the title, the five choices and the score.
class QuizRules
{
public:
    static constexpr int QUESTION_COUNT = 40;
    static constexpr int CHOICE_COUNT = 5;
    static inline const QString TITLE_PREFIX = QStringLiteral(" 문제풀기  -  ");

    // The quiz's first word index: quiz * 40 + 160 * month.
    static int firstWordIndex(int month, int quiz) { return quiz * 40 + 160 * month; }
    // " 문제풀기  -  " + number (from 1) + " / 40", spaced evenly about the
    // slash; the total is always 40.
    static QString title(int number);
    // The five choices for rightAnswer among the translations of all
    // questions: the translations in random order without the first one equal
    // to the right answer, the first four of them, and the right answer,
    // shuffled together.
    static QStringList buildChoices(const QStringList &translations, const QString &rightAnswer);
    // 100 / questions points a right answer, rounded up to a whole number.
    static int score(int rightAnswers, int questions = QUESTION_COUNT);
    // Keeps score as the best of the current quiz unless the stored best is
    // higher (an equal score is written again); true when it was written.
    static bool keepBestScore(AppDB *db, int score);
};
