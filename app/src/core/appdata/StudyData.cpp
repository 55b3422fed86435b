#include "appdata/StudyData.h"

#include "utils/BinaryScale.h"

namespace {

QStringList maskDigits(int progress)
{
    QStringList digits = BinaryScale::toArrBinary(progress);
    if (digits.size() == 1)
        return QStringList(10, QStringLiteral("0"));
    return digits;
}

} // namespace

QString StudyData::currentContentMode()
{
    return _currentContentMode;
}

void StudyData::setCurrentContentMode(const QString &mode)
{
    _currentContentMode = mode;
}

ProgressStatusItem *StudyData::currentRow()
{
    if (currentDay < 0 || currentDay >= progressTblData.size())
        return nullptr;
    return &progressTblData[currentDay];
}

bool StudyData::setSubProgressOn()
{
    if (currentStudyItemSeq < 0 || currentStudyItemSeq >= currentStudyProgress.size())
        return false;
    if (currentStudyProgress.at(currentStudyItemSeq).toInt() > 0)
        return false;
    currentStudyProgress[currentStudyItemSeq] = QStringLiteral("1");
    if (ProgressStatusItem *row = currentRow())
        row->progress = BinaryScale::toDecimal(currentStudyProgress);
    return true;
}

void StudyData::setStudyProgress(int progressBin)
{
    if (ProgressStatusItem *row = currentRow())
        row->progress = progressBin;
    currentStudyProgress = maskDigits(progressBin);
}

QStringList StudyData::getStudyProgress()
{
    const ProgressStatusItem *row = currentRow();
    currentStudyProgress = maskDigits(row ? row->progress : 0);
    return currentStudyProgress;
}

bool StudyData::addRepeatCount()
{
    ProgressStatusItem *row = currentRow();
    if (!row || row->repeat > 3)
        return false;
    row->repeat += 1;
    return true;
}

int StudyData::getRepeatCount()
{
    const ProgressStatusItem *row = currentRow();
    return row ? row->repeat : 0;
}

bool StudyData::updateScore(int score)
{
    if (currentQuiz < 0 || currentQuiz >= quizTblData.size())
        return false;
    QuizStatusItem &row = quizTblData[currentQuiz];
    if (row.score > score)
        return false;
    row.score = score;
    return true;
}

int StudyData::transLessonToMonth(int lesson)
{
    return lesson >= 0 && lesson <= 50 ? lesson / 4 : 0;
}

void StudyData::transData()
{
    if (currentLesson >= 0 && currentLesson <= 50)
        mPlusDay = (currentLesson % 4) * 4;
}

void StudyData::reset()
{
    currentLesson = -1;
    currentMonth = -1;
    currentDay = 0;
    currentSet = 0;
    mPlusDay = 0;
    currentQuiz = 0;
    currentPushTime = -1;
    currentStudyItemSeq = 0;
    selectedItemsSEQ.clear();
    curStudyListItems.clear();
    curQuizStudyItems.clear();
    progressTblData.clear();
    quizTblData.clear();
    currentStudyProgress = QStringList(10, QStringLiteral("0"));
    favorIdxWords.clear();
    _currentContentMode = NAG_MODE;
}
