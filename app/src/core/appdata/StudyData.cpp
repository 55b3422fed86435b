/*
 * Keeps the study selection and month tables in static state and applies study results to them.
 * Progress exists twice: as a number in the current day's row and as a list of digit strings, one
 * for each item. The methods here convert between the two through BinaryScale. Row operations
 * depend on the selected day or quiz and on the rows given to setMonthRows; without a matching row
 * they change no table.
 */
#include "appdata/StudyData.h"

#include "utils/BinaryScale.h"

namespace {

// A single-digit result is widened to ten zeros, so that item sequences 0 to 9 each have a place
// to mark.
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

// The pointer goes into _progressTblData, so it must not be kept across setMonthRows or reset,
// which replace or empty that list.
ProgressStatusItem *StudyData::currentRow()
{
    if (_currentDay < 0 || _currentDay >= _progressTblData.size())
        return nullptr;
    return &_progressTblData[_currentDay];
}

bool StudyData::setSubProgressOn()
{
    if (_currentStudyItemSeq < 0 || _currentStudyItemSeq >= _currentStudyProgress.size())
        return false;
    // An item already marked returns false before anything is written, so a caller can tell a
    // first study from a repeat.
    if (_currentStudyProgress.at(_currentStudyItemSeq).toInt() > 0)
        return false;
    _currentStudyProgress[_currentStudyItemSeq] = QStringLiteral("1");
    if (ProgressStatusItem *row = currentRow())
        row->progress = BinaryScale::toDecimal(_currentStudyProgress);
    return true;
}

void StudyData::setStudyProgress(int progressBin)
{
    if (ProgressStatusItem *row = currentRow())
        row->progress = progressBin;
    // The mask is replaced even when no row is selected.
    _currentStudyProgress = maskDigits(progressBin);
}

void StudyData::clearStudyProgress()
{
    _currentStudyProgress.clear();
}

QStringList StudyData::getStudyProgress()
{
    const ProgressStatusItem *row = currentRow();
    // Rebuilds the mask from the row, discarding what it held; with no row it is made from 0.
    _currentStudyProgress = maskDigits(row ? row->progress : 0);
    return _currentStudyProgress;
}

bool StudyData::addRepeatCount()
{
    ProgressStatusItem *row = currentRow();
    // The count stops at 4: a stored 3 still rises to 4, while 4 is refused.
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
    if (_currentQuiz < 0 || _currentQuiz >= _quizTblData.size())
        return false;
    QuizStatusItem &row = _quizTblData[_currentQuiz];
    // An equal score counts as recorded: with 70 stored, 70 returns true and 60 returns false.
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
    // Gives the first day of the lesson within its month: lesson 6 gives (6 % 4) * 4 = 8. Outside
    // 0 to 50 the previous value stays. selectLesson does not update it, so this must run after a
    // lesson change.
    if (_currentLesson >= 0 && _currentLesson <= 50)
        _mPlusDay = (_currentLesson % 4) * 4;
}

void StudyData::reset()
{
    _currentLesson = -1;
    _currentMonth = -1;
    _currentDay = 0;
    _currentSet = 0;
    _mPlusDay = 0;
    _currentQuiz = 0;
    _currentPushTime = -1;
    _currentStudyItemSeq = 0;
    _selectedItemsSEQ.clear();
    _curStudyListItems.clear();
    _curQuizStudyItems.clear();
    _progressTblData.clear();
    _quizTblData.clear();
    // Ten zeros rather than an empty list, which would make setSubProgressOn refuse every item.
    _currentStudyProgress = QStringList(10, QStringLiteral("0"));
    _favorIdxWords.clear();
    _currentContentMode = NAG_MODE;
}

void StudyData::selectLesson(int lesson)
{
    _currentLesson = lesson;
    _currentMonth = transLessonToMonth(lesson);
}

void StudyData::selectMonth(int month)
{
    _currentMonth = month;
}

void StudyData::selectSet(int day, int set, double pushTime)
{
    _currentDay = day;
    _currentSet = set;
    _currentPushTime = pushTime;
}

void StudyData::setMonthRows(const QList<ProgressStatusItem> &progress,
                             const QList<QuizStatusItem> &quiz)
{
    _progressTblData = progress;
    _quizTblData = quiz;
}

void StudyData::setFavorites(const QList<int> &idxWords)
{
    _favorIdxWords = idxWords;
}

void StudyData::setStudyList(const QList<StudyListItem> &items)
{
    _curStudyListItems = items;
}

void StudyData::selectItems(const QList<int> &seq, int startSeq)
{
    _selectedItemsSEQ = seq;
    _currentStudyItemSeq = startSeq;
}

void StudyData::setCurrentStudyItemSeq(int seq)
{
    _currentStudyItemSeq = seq;
}

void StudyData::selectQuiz(int quiz)
{
    _currentQuiz = quiz;
}

void StudyData::setQuizItems(const QList<StudyItem> &items)
{
    _curQuizStudyItems = items;
}
