/*
 * Tests the quiz rules and the shuffle beneath them: random results by counting over many rounds,
 * the fixed rules by tables, and the best score against a real database in a temporary folder.
 * init() seeds the shuffle with the same number before each row, so a run repeats the draws of the
 * one before; cleanupTestCase() goes back to a system seed. StudyData is static and shared, so the
 * database case resets it before and after use.
 */
#include "appdata/AppDB.h"
#include "appdata/StudyData.h"
#include "manager/QuizRules.h"
#include "utils/ShuffleArray.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>

namespace {

// One text per question, all different, numbered from 0: "번역0" to "번역39".
QStringList lessonTranslations()
{
    QStringList list;
    for (int i = 0; i < QuizRules::QUESTION_COUNT; ++i)
        list.append(QStringLiteral("번역%1").arg(i));
    return list;
}

// Reads the score back from the database and not from StudyData; -1 means that no such row was
// found. The callback writes to a local, so this relies on it being called before
// selectDataAtMonth() returns.
int storedScore(AppDB &db, int month, int sequence)
{
    int score = -1;
    db.selectDataAtMonth(AppDB::QUIZ_TABLE, month, [&](const AppDB::Rows &rows) {
        // A read without a result counts as an empty list and so gives -1 as well.
        for (const QVariantMap &row : rows.value_or(QList<QVariantMap>())) {
            if (row.value(QStringLiteral("sequence")).toInt() == sequence)
                score = row.value(QStringLiteral("score")).toInt();
        }
    });
    return score;
}

} // namespace

// The quiz's rules: random order, the five choices, the score and the best score.
class TestQuizRules : public QObject
{
    Q_OBJECT

private slots:
    void init() { ShuffleArray::seed(20261225); }
    void cleanupTestCase() { ShuffleArray::seedFromSystem(); }

    void setArrayGivesEveryOrderAlike()
    {
        constexpr int DRAWS = 60000;
        QHash<QString, int> seen;
        for (int n = 0; n < DRAWS; ++n) {
            // setArray() empties the list it is given, so each round needs a new one.
            QList<int> list = {0, 1, 2, 3, 4};
            const QList<int> order = ShuffleArray::setArray(list);
            QVERIFY(list.isEmpty());
            // Single digits in a row make the key unique: the order 2, 0, 4, 1, 3 becomes "20413".
            QString key;
            for (int v : order)
                key += QString::number(v);
            ++seen[key];
        }
        // 5! orders, 500 each expected; the standard deviation is about 22.
        QCOMPARE(seen.size(), 120);
        // The bounds lie 100 away from the expected 500, about four and a half standard
        // deviations.
        for (auto it = seen.cbegin(); it != seen.cend(); ++it)
            QVERIFY2(it.value() > 400 && it.value() < 600,
                     qPrintable(it.key() + QStringLiteral(": ") + QString::number(it.value())));
    }

    void setArrayKeepsTheElements_data()
    {
        QTest::addColumn<QStringList>("input");
        QTest::addRow("empty") << QStringList();
        QTest::addRow("one") << QStringList{"a"};
        // Both copies of "a" have to come through the shuffle.
        QTest::addRow("with twins") << QStringList{"a", "b", "a", "c"};
        QTest::addRow("forty") << lessonTranslations();
    }
    void setArrayKeepsTheElements()
    {
        QFETCH(QStringList, input);
        QList<QString> list(input.cbegin(), input.cend());
        QList<QString> result = ShuffleArray::setArray(list);
        QVERIFY(list.isEmpty());
        QList<QString> expected(input.cbegin(), input.cend());
        // The order is random, so both sides are sorted; twins still have to match in number.
        std::sort(result.begin(), result.end());
        std::sort(expected.begin(), expected.end());
        QCOMPARE(result, expected);
    }

    void choices_data()
    {
        QTest::addColumn<QStringList>("translations");
        QTest::addColumn<int>("question");
        // How many of the five choices carry the right answer's text, every
        // count that turns up over many rounds.
        QTest::addColumn<QList<int>>("rightTexts");

        QTest::addRow("all different") << lessonTranslations() << 7 << QList<int>{1};
        QStringList twins = lessonTranslations();
        twins[12] = twins.at(7);
        // Whether the count is 1 or 2 depends on word 12 being among the four wrong choices. Drawn
        // evenly that is 4 in 39 a round, so 300 rounds show both.
        QTest::addRow("two words share the translation") << twins << 7 << QList<int>{1, 2};
        // Five translations are the fewest that can fill five choices, as the wrong ones come from
        // other questions.
        QTest::addRow("five words alike")
            << QStringList(5, QStringLiteral("같다")) << 0 << QList<int>{5};
    }
    void choices()
    {
        QFETCH(QStringList, translations);
        QFETCH(int, question);
        QFETCH(QList<int>, rightTexts);
        const QString right = translations.at(question);
        QSet<int> seen;
        for (int round = 0; round < 300; ++round) {
            const QStringList choices = QuizRules::buildChoices(translations, right);
            QCOMPARE(choices.size(), QuizRules::CHOICE_COUNT);
            // Picking any row with the right text counts: the check compares texts.
            seen.insert(int(choices.count(right)));
            // Four wrong ones, each another question's translation, none used twice.
            QStringList pool = translations;
            // Takes out one copy only, so another question with the same translation stays in the
            // pool as a permitted wrong choice.
            pool.removeOne(right);
            QStringList rest = choices;
            QVERIFY(rest.removeOne(right));
            // Below, each wrong choice is struck from the pool when found, so a text used more
            // often than the other questions have it fails.
            QCOMPARE(rest.size(), 4);
            for (const QString &c : rest)
                QVERIFY2(pool.removeOne(c), qPrintable(c));
        }
        // Compared as sets: each expected count has to turn up at least once, and no other may.
        QCOMPARE(seen, QSet<int>(rightTexts.cbegin(), rightTexts.cend()));
    }

    void rightAnswerStandsInEveryRow()
    {
        const QStringList translations = lessonTranslations();
        // 5000 rounds over 5 rows have a standard deviation of about 28, so the bounds of 150
        // either way lie more than five deviations out.
        QList<int> rows(QuizRules::CHOICE_COUNT, 0);
        for (int round = 0; round < 5000; ++round) {
            const QStringList choices = QuizRules::buildChoices(translations, translations.at(3));
            ++rows[int(choices.indexOf(translations.at(3)))];
        }
        // 1000 a row expected.
        for (int row = 0; row < rows.size(); ++row)
            QVERIFY2(rows.at(row) > 850 && rows.at(row) < 1150,
                     qPrintable(QStringLiteral("row %1: %2").arg(row).arg(rows.at(row))));
    }

    void wrongChoicesVary()
    {
        const QStringList translations = lessonTranslations();
        QSet<QString> seen;
        for (int round = 0; round < 400; ++round) {
            for (const QString &c : QuizRules::buildChoices(translations, translations.at(0)))
                seen.insert(c);
        }
        // Every other translation turns up as a wrong choice sooner or later.
        QCOMPARE(seen.size(), 40);
    }

    // Each of the 40 questions is worth 2.5 points, and halves round up: 1 gives 2.5 and so 3, 21
    // gives 52.5 and so 53, 39 gives 97.5 and so 98.
    void score_data()
    {
        QTest::addColumn<int>("right");
        QTest::addColumn<int>("score");
        QTest::addRow("none") << 0 << 0;
        QTest::addRow("one") << 1 << 3;
        QTest::addRow("two") << 2 << 5;
        QTest::addRow("half") << 20 << 50;
        QTest::addRow("half and one") << 21 << 53;
        QTest::addRow("all but one") << 39 << 98;
        QTest::addRow("all") << 40 << 100;
    }
    void score()
    {
        QFETCH(int, right);
        QFETCH(int, score);
        QCOMPARE(QuizRules::score(right), score);
    }

    // Months and quizzes count from 0, with four quizzes of 40 words to a month: month 1, quiz 3
    // is (1 * 4 + 3) * 40 = 280.
    void titleAndWords_data()
    {
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("quiz");
        QTest::addColumn<int>("first");
        QTest::addRow("lesson 1") << 0 << 0 << 0;
        QTest::addRow("lesson 4") << 0 << 3 << 120;
        QTest::addRow("lesson 8") << 1 << 3 << 280;
        QTest::addRow("lesson 25") << 6 << 0 << 960;
    }
    void titleAndWords()
    {
        QFETCH(int, month);
        QFETCH(int, quiz);
        QFETCH(int, first);
        QCOMPARE(QuizRules::firstWordIndex(month, quiz), first);
        // title() takes the question number counted from 1, not an index.
        QCOMPARE(QuizRules::title(1), QStringLiteral(" 문제풀기  -  1 / 40"));
        QCOMPARE(QuizRules::title(40), QStringLiteral(" 문제풀기  -  40 / 40"));
    }

    void bestScoreOnTheDatabase_data()
    {
        QTest::addColumn<int>("best");
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("written");
        QTest::addColumn<int>("kept");
        QTest::addRow("higher") << 50 << 75 << true << 75;
        QTest::addRow("lower") << 75 << 50 << false << 75;
        // An equal score is written as well; only a lower one is held back.
        QTest::addRow("equal") << 75 << 75 << true << 75;
        QTest::addRow("first score") << 0 << 3 << true << 3;
    }
    void bestScoreOnTheDatabase()
    {
        QFETCH(int, best);
        QFETCH(int, score);
        QFETCH(bool, written);
        QFETCH(int, kept);
        // Declared before db, so the database is closed before its folder is removed.
        QTemporaryDir dir;
        AppDB db(dir.filePath(AppDB::DB_NAME));
        QVERIFY(db.isOpen());
        constexpr int MONTH = 1;
        constexpr int QUIZ = 2;
        // All four quizzes of the month get a row, so that a write to the wrong one would show.
        for (int s = 0; s < 4; ++s)
            db.insertQuizData(MONTH, s, 0);
        // The file holds 1 where memory holds the best: a write shows as the new value.
        db.updateQuizData(MONTH, QUIZ, 1);
        StudyData::reset();
        QList<QuizStatusItem> rows;
        for (int s = 0; s < 4; ++s)
            rows.append(QuizStatusItem(s + 1, MONTH, s, s == QUIZ ? best : 0));
        StudyData::setMonthRows({}, rows);
        // keepBestScore() is given no month or quiz; it works on the ones selected here, so the
        // rows and the selection have to be in place first.
        StudyData::selectMonth(MONTH);
        StudyData::selectQuiz(QUIZ);

        QCOMPARE(QuizRules::keepBestScore(&db, score), written);
        QCOMPARE(StudyData::quizTblData().at(QUIZ).score, kept);
        // After a lower score the file must still hold its 1, even though memory says 75.
        QCOMPARE(storedScore(db, MONTH, QUIZ), written ? score : 1);
        // The other quizzes of the month are untouched.
        QCOMPARE(storedScore(db, MONTH, 0), 0);
        // Nothing was inserted for the next month, so -1 shows that no row was made there.
        QCOMPARE(storedScore(db, MONTH + 1, QUIZ), -1);
        StudyData::reset();
    }
};

QTEST_GUILESS_MAIN(TestQuizRules)
#include "tst_quizrules.moc"
