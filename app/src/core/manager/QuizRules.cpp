/*
 * Builds a quiz question's title and answer choices, works out the score and passes a new best on
 * to the stores.
 */
#include "manager/QuizRules.h"

#include "appdata/AppDB.h"
#include "appdata/StudyData.h"
#include "utils/ShuffleArray.h"

#include <cmath>

QString QuizRules::title(int number)
{
    return TITLE_PREFIX + QString::number(number) + QStringLiteral(" / ") +
           QString::number(QUESTION_COUNT);
}

QStringList QuizRules::buildChoices(const QStringList &translations, const QString &rightAnswer)
{
    QList<QString> pool(translations.cbegin(), translations.cend());
    QList<QString> wrong = ShuffleArray::setArray(pool);
    const qsizetype same = wrong.indexOf(rightAnswer);
    if (same >= 0)
        wrong.removeAt(same);
    // mid returns what there is when the pool is short: with two wrong answers left, the question
    // has three choices.
    QList<QString> choices = wrong.mid(0, CHOICE_COUNT - 1);
    choices.append(rightAnswer);
    return ShuffleArray::setArray(choices);
}

int QuizRules::score(int rightAnswers, int questions)
{
    if (questions <= 0)
        return 0;
    const double scorePoint = 100.0 / questions;
    // With 40 questions a right answer is worth 2.5 points, so 33 right give 82.5, rounded up to
    // 83.
    return int(std::ceil(rightAnswers * scorePoint));
}

bool QuizRules::keepBestScore(AppDB *db, int score)
{
    // StudyData decides first, so a refused score leaves the database untouched.
    if (!StudyData::updateScore(score))
        return false;
    if (db)
        db->updateQuizData(StudyData::currentMonth(), StudyData::currentQuiz(), score);
    return true;
}
