/*
 * Runs a quiz over the current lesson: initialize() asks for the words, onItemsLoaded() shuffles
 * them into questions, and pressCheck() and pressNext() alternate until finish() stores the score
 * and opens the result dialog. The flags _loaded, _answered, _finished and _left decide which
 * presses count, so one that comes at the wrong stage does nothing. The end of the answer effect
 * starts the sentence sound without a press. Both the dialog and the back key go out through
 * leave(), which navigates once.
 */
#include "view/screens/QuizScreen.h"

#include "Root.h"
#include "appdata/StudyData.h"
#include "manager/QuizRules.h"
#include "manager/QuizSoundChannel.h"
#include "manager/StudyItemManager.h"
#include "theme/AssetManager.h"
#include "utils/ShuffleArray.h"
#include "view/container/PopUpManager.h"
#include "view/container/QuizResultDialog.h"
#include "view/renderer/QuizChoiceList.h"
#include "view/screens/MainScreen.h"

QuizScreen::QuizScreen(QObject *parent)
    : BaseScreen(parent), _choices(new QuizChoiceList(this)), _sound(new QuizSoundChannel(this))
{
    connect(_sound, &QuizSoundChannel::effectFinished, this, [this] {
        // The answer is followed by its sentence, as if the button were pressed.
        if (_answered && !_left)
            pressSentence();
    });
    connect(_choices, &QuizChoiceList::picked, this, &QuizScreen::pickChoice);
    connect(_sound, &QuizSoundChannel::sentenceActiveChanged, this,
            &QuizScreen::sentenceDimmedChanged);
}

QuizScreen::~QuizScreen() = default;

void QuizScreen::initialize()
{
    _firstWordIndex =
        QuizRules::firstWordIndex(StudyData::currentMonth(), StudyData::currentQuiz());
    StudyItemManager *manager = StudyItemManager::getInstance();
    // The count is reached only from an empty list.
    manager->dispose();
    // Connected before the load starts, so a completion raised inside loadTextData() would be
    // heard too.
    _loadConnection =
        connect(manager, &StudyItemManager::initCompleted, this, &QuizScreen::onItemsLoaded);
    manager->loadTextData(_firstWordIndex, QuizRules::QUESTION_COUNT);
}

void QuizScreen::onItemsLoaded()
{
    // The manager is shared; a later load must not rebuild the questions in the middle of the
    // quiz.
    disconnect(_loadConnection);
    const QList<StudyItem> &items = StudyData::curQuizStudyItems();
    if (items.size() < QuizRules::QUESTION_COUNT)
        return;
    QList<int> positions;
    for (int i = 0; i < QuizRules::QUESTION_COUNT; ++i)
        positions.append(i);
    // Positions are shuffled rather than items, so each question still knows its place in the
    // lesson, which pressSentence() needs.
    const QList<int> order = ShuffleArray::setArray(positions);
    _questions.clear();
    for (int position : order) {
        const StudyItem &item = items.at(position);
        _questions.append({position, item.title, item.trans, item.content});
    }
    _scorePoint = 100.0 / QuizRules::QUESTION_COUNT;
    // Has to be set before showQuestion(), because rightAnswer() returns an empty text until then
    // and the choices are built around it.
    _loaded = true;
    emit loadedChanged();
    showQuestion(0);
}

void QuizScreen::showQuestion(int number)
{
    _current = number;
    QStringList translations;
    for (const Question &q : std::as_const(_questions))
        translations.append(q.trans);
    _choices->setChoices(QuizRules::buildChoices(translations, rightAnswer()));
    _answered = false;
    _answerText.clear();
    _markPicture.clear();
    emit questionChanged();
    emit answeredChanged();
}

QString QuizScreen::title() const
{
    return QuizRules::title(_current + 1);
}

QString QuizScreen::questionText() const
{
    return _loaded ? _questions.at(_current).title : QString();
}

QString QuizScreen::rightAnswer() const
{
    return _loaded ? _questions.at(_current).trans : QString();
}

QString QuizScreen::verdictText() const
{
    if (_markPicture.isEmpty())
        return {};
    return _markPicture == RIGHT_MARK ? RIGHT_VERDICT : WRONG_VERDICT;
}

bool QuizScreen::sentenceDimmed() const
{
    return _sound->sentenceActive();
}

void QuizScreen::pickChoice(int row)
{
    if (!_loaded || _answered)
        return;
    _choices->setSelected(row);
}

void QuizScreen::pressCheck()
{
    if (!_loaded || _answered || _finished || _choices->selected() < 0)
        return;
    // Choices are told apart by text: a twin of the right translation counts as right.
    const bool right = _choices->textAt(_choices->selected()) == rightAnswer();
    if (right)
        ++_rightAnswers;
    _markPicture = right ? RIGHT_MARK : WRONG_MARK;
    const Question &q = _questions.at(_current);
    _answerText = q.trans + QStringLiteral("\n\n") + q.content;
    // The selection is dropped only after the choice has been compared above.
    _choices->setSelected(-1);
    // Set before the effect starts, since the handler for the effect's end plays the sentence only
    // when this is true.
    _answered = true;
    emit answeredChanged();
    emit markShown();
    AssetManager *assets = Root::assets();
    _sound->playEffect(assets ? assets->getSound(right ? RIGHT_EFFECT : WRONG_EFFECT) : QUrl());
}

void QuizScreen::pressSentence()
{
    if (!_loaded || !_answered || _left)
        return;
    // With a first word index of 80 and a question from position 5, sentence 85 plays, wherever
    // the shuffle put the question.
    _sound->playSentence(_firstWordIndex + _questions.at(_current).position);
}

void QuizScreen::pressNext()
{
    if (!_loaded || !_answered || _finished)
        return;
    // Keeps the old question's effect or sentence from running on into the next one or the result.
    _sound->stopAll();
    if (_current + 1 >= _questions.size()) {
        _currentScore = QuizRules::score(_rightAnswers, int(_questions.size()));
        finish();
        return;
    }
    showQuestion(_current + 1);
}

void QuizScreen::finish()
{
    _finished = true;
    QuizRules::keepBestScore(Root::appDB(), _currentScore);
    _result = new QuizResultDialog(_currentScore);
    connect(_result, &QuizResultDialog::closed, this, [this] { leave(); });
    _result->show();
    StudyData::setStudyList({});
}

void QuizScreen::stopLoading()
{
    if (_loaded)
        return;
    // A run that cannot finish any more must not keep the spinner up.
    disconnect(_loadConnection);
    StudyItemManager::getInstance()->dispose();
}

void QuizScreen::leave()
{
    if (_left)
        return;
    // Set before the sounds stop, so an effect ending now cannot start a sentence.
    _left = true;
    stopLoading();
    _sound->stopAll();
    StudyData::setStudyList({});
    emit navigate(MainScreen::COMPLETE);
}

void QuizScreen::backKey()
{
    if (_result)
        PopUpManager::instance()->removePopUp(_result);
    // Should removing the dialog have made it emit closed, leave() has already run and this call
    // returns at once.
    leave();
}

// Cleans up without navigating, for a screen that is already being replaced.
void QuizScreen::dispose()
{
    stopLoading();
    _sound->stopAll();
}
