/*
 * Tests the index arithmetic and the in-memory progress of the study data. The tests select a
 * lesson, set or quiz, call an operation that works on that selection, and then read the row
 * tables back. StudyData is static, so init() resets it and loads the same 16 progress rows and 4
 * quiz rows before each test. Progress is kept in two forms, as a number in the row and as a list
 * of ten binary digits for the current set, with BinaryScale converting between them.
 */
#include "appdata/StudyData.h"
#include "utils/BinaryScale.h"

#include <QTest>

namespace {

void loadMonthRows(int repeatOfDay0 = 0)
{
    QList<ProgressStatusItem> progress;
    // One month has 16 progress rows, numbered from 1 but indexed from 0. Only row 0 takes the
    // given repeat count; the rest start at 0.
    for (int d = 0; d < 16; ++d)
        progress.append(ProgressStatusItem(d + 1, 0, d, 0, d == 0 ? repeatOfDay0 : 0, 0));
    QList<QuizStatusItem> quiz;
    for (int q = 0; q < 4; ++q)
        quiz.append(QuizStatusItem(q + 1, 0, q, 0));
    StudyData::setMonthRows(progress, quiz);
}

// Splits the text into strings of one character, the form in which BinaryScale holds its digits.
QStringList digits(const char *text)
{
    QStringList list;
    for (const char *c = text; *c; ++c)
        list << QString(QChar(*c));
    return list;
}

} // namespace

class TestStudyData : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Reset first, then load: a test that needs no rows calls reset() again to drop them.
        StudyData::reset();
        loadMonthRows();
    }

    void startValues()
    {
        StudyData::reset();
        QCOMPARE(StudyData::currentLesson(), -1);
        QCOMPARE(StudyData::currentMonth(), -1);
        QCOMPARE(StudyData::currentPushTime(), -1.0);
        QCOMPARE(StudyData::currentStudyProgress(), QStringList(10, "0"));
        QCOMPARE(StudyData::currentContentMode(), QStringLiteral("nagMode"));
        QCOMPARE(StudyData::STR_ELAPSE_TIMES, (QStringList{"1일", "일주일", "30일"}));
    }

    void transLessonToMonth_data()
    {
        QTest::addColumn<int>("lesson");
        QTest::addColumn<int>("month");
        QTest::addRow("0") << 0 << 0;
        QTest::addRow("3") << 3 << 0;
        QTest::addRow("4") << 4 << 1;
        QTest::addRow("24") << 24 << 6;
        // Four lessons make a month, so 50 / 4 = 12. Lesson 51 is out of range and gives 0, as
        // does -1, although 51 / 4 would also be 12.
        QTest::addRow("50") << 50 << 12;
        QTest::addRow("51") << 51 << 0;
        QTest::addRow("-1") << -1 << 0;
    }
    void transLessonToMonth()
    {
        QFETCH(int, lesson);
        QFETCH(int, month);
        QCOMPARE(StudyData::transLessonToMonth(lesson), month);
    }

    void transData()
    {
        StudyData::selectLesson(6);
        StudyData::transData();
        // Lesson 6 is the third of its month: 6 % 4 = 2, and 2 * 4 = 8 days come before it.
        QCOMPARE(StudyData::mPlusDay(), 8);
        StudyData::selectLesson(-1);
        StudyData::transData();
        // With no lesson selected the earlier result stays as it was.
        QCOMPARE(StudyData::mPlusDay(), 8);
        StudyData::selectLesson(24);
        StudyData::transData();
        QCOMPARE(StudyData::mPlusDay(), 0);
    }

    void lessonTwentyFourArithmetic()
    {
        QCOMPARE(StudyData::transLessonToMonth(24), 6);
        QCOMPARE(StudyData::dayOfSet(24, 0), 0);
        QCOMPARE(StudyData::dayOfSet(24, 3), 3);
        QCOMPARE(StudyData::wordIndex(6, 0, 0), 960);
        // 16 days of 10 words make 160 a month: 6 * 160 + 3 * 10 + 9 = 999, the last index of a
        // 1000-word list.
        QCOMPARE(StudyData::wordIndex(6, 3, 9), 999);
        QCOMPARE(StudyData::lessonNumberOfRow(6, 3), 25);
        // Row 13 of month 1 lies in the fourth lesson of that month: 1 * 4 + 13 / 4 + 1 = 8. Its
        // set is 13 % 4 + 1 = 2.
        QCOMPARE(StudyData::lessonNumberOfRow(1, 13), 8);
        QCOMPARE(StudyData::setNumberOfRow(13), 2);
    }

    void binaryScale_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QStringList>("list");
        QTest::addRow("0") << 0 << QStringList(10, "0");
        QTest::addRow("1023") << 1023 << QStringList(10, "1");
        // The highest digit comes first, so 512 sets the leftmost of the ten and 1 the rightmost.
        QTest::addRow("512") << 512 << digits("1000000000");
        QTest::addRow("1") << 1 << digits("0000000001");
        QTest::addRow("513") << 513 << digits("1000000001");
    }
    void binaryScale()
    {
        QFETCH(int, value);
        QFETCH(QStringList, list);
        QCOMPARE(BinaryScale::toArrBinary(value), list);
        QCOMPARE(BinaryScale::toDecimal(list), value);
    }

    void subProgressOnFirstAndLastItem()
    {
        StudyData::selectSet(5, 1, 0);
        // Brings the digits of the selected row into memory before single items are marked in
        // them.
        StudyData::getStudyProgress();
        StudyData::setCurrentStudyItemSeq(0);
        QVERIFY(StudyData::setSubProgressOn());
        StudyData::setCurrentStudyItemSeq(9);
        QVERIFY(StudyData::setSubProgressOn());
        // Item 0 is the leftmost digit, worth 512, and item 9 the rightmost, worth 1; together
        // 513.
        QCOMPARE(StudyData::progressTblData().at(5).progress, 513);
        // Studied already: false and nothing changes.
        QVERIFY(!StudyData::setSubProgressOn());
        QCOMPARE(StudyData::progressTblData().at(5).progress, 513);
        QCOMPARE(StudyData::progressTblData().at(4).progress, 0);
    }

    void setAndGetStudyProgress()
    {
        StudyData::selectSet(2, 2, 0);
        StudyData::setStudyProgress(1023);
        QCOMPARE(StudyData::progressTblData().at(2).progress, 1023);
        QCOMPARE(StudyData::currentStudyProgress(), QStringList(10, "1"));
        StudyData::clearStudyProgress();
        // Clearing touches only the digits in memory; the row keeps 1023, and reading the progress
        // builds the ten ones from it again.
        QCOMPARE(StudyData::getStudyProgress(), QStringList(10, "1"));
    }

    void addRepeatCount_data()
    {
        QTest::addColumn<int>("repeat");
        QTest::addColumn<bool>("added");
        QTest::addColumn<int>("after");
        QTest::addRow("0") << 0 << true << 1;
        QTest::addRow("3") << 3 << true << 4;
        // The count stops at 4: a further call returns false and leaves it there.
        QTest::addRow("4") << 4 << false << 4;
    }
    void addRepeatCount()
    {
        QFETCH(int, repeat);
        QFETCH(bool, added);
        QFETCH(int, after);
        loadMonthRows(repeat);
        StudyData::selectSet(0, 0, 0);
        QCOMPARE(StudyData::addRepeatCount(), added);
        QCOMPARE(StudyData::getRepeatCount(), after);
    }

    void updateScore_data()
    {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("score");
        QTest::addColumn<bool>("updated");
        QTest::addColumn<int>("after");
        QTest::addRow("better") << 60 << 80 << true << 80;
        // An equal score is reported as updated, though the stored number stays the same; only a
        // lower one is refused.
        QTest::addRow("equal counts") << 80 << 80 << true << 80;
        QTest::addRow("worse") << 80 << 70 << false << 80;
    }
    void updateScore()
    {
        QFETCH(int, stored);
        QFETCH(int, score);
        QFETCH(bool, updated);
        QFETCH(int, after);
        StudyData::selectQuiz(2);
        // Works on a copy of the rows, so the changed score takes effect only once setMonthRows()
        // puts the list back.
        QList<QuizStatusItem> quiz = StudyData::quizTblData();
        quiz[2].score = stored;
        StudyData::setMonthRows(StudyData::progressTblData(), quiz);
        QCOMPARE(StudyData::updateScore(score), updated);
        QCOMPARE(StudyData::quizTblData().at(2).score, after);
    }

    void operationsWithoutRowsDoNotCrash()
    {
        // Drops the rows that init() loaded, so the calls below find no row to work on.
        StudyData::reset();
        QVERIFY(!StudyData::addRepeatCount());
        QVERIFY(!StudyData::updateScore(100));
        QCOMPARE(StudyData::getStudyProgress(), QStringList(10, "0"));
        QVERIFY(StudyData::setSubProgressOn()); // in memory only
    }
};

QTEST_GUILESS_MAIN(TestStudyData)
#include "tst_studydata.moc"
