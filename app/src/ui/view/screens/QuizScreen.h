/*
 * Gives the quiz view its backend: the view binds to the properties and calls the pick and press
 * methods, and the results come back through a few change signals. Several properties share one
 * signal, so their fields must all be set before it is emitted; answeredChanged covers the
 * answered flag, the answer text, the mark and the verdict. The plain getters without a property
 * expose the running state to C++ code.
 */
#pragma once

#include "view/screens/BaseScreen.h"

#include <QList>
#include <QMetaObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QuizChoiceList;
class QuizResultDialog;
class QuizSoundChannel;

// The lesson quiz: the 40 words in random order, five translations each, the
// check with its mark and effect, the answer with the example text and its
// sentence sound, and at the end the score, kept when it is the best.
class QuizScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QuizScreenBackend)
    Q_PROPERTY(QString title READ title NOTIFY questionChanged)
    Q_PROPERTY(bool loaded READ loaded NOTIFY loadedChanged)
    Q_PROPERTY(QString questionText READ questionText NOTIFY questionChanged)
    Q_PROPERTY(QuizChoiceList *choices READ choices CONSTANT)
    Q_PROPERTY(bool answered READ answered NOTIFY answeredChanged)
    Q_PROPERTY(QString answerText READ answerText NOTIFY answeredChanged)
    Q_PROPERTY(QString markPicture READ markPicture NOTIFY answeredChanged)
    // What the mark says, for a learner who cannot see it.
    Q_PROPERTY(QString verdictText READ verdictText NOTIFY answeredChanged)
    Q_PROPERTY(bool sentenceDimmed READ sentenceDimmed NOTIFY sentenceDimmedChanged)
    Q_PROPERTY(QString checkLabel READ checkLabel CONSTANT)
    Q_PROPERTY(QString sentenceLabel READ sentenceLabel CONSTANT)
    Q_PROPERTY(QString nextLabel READ nextLabel CONSTANT)

public:
    static inline const QString RIGHT_EFFECT = QStringLiteral("right_answer_eff");
    static inline const QString WRONG_EFFECT = QStringLiteral("wrong_answer_eff");
    // The mark is also the stored result: verdictText() compares markPicture with this value to
    // choose the verdict.
    static inline const QString RIGHT_MARK = QStringLiteral("right");
    static inline const QString WRONG_MARK = QStringLiteral("wrong");
    static inline const QString CHECK_LABEL = QStringLiteral("정답 확인");
    static inline const QString SENTENCE_LABEL = QStringLiteral("예문 듣기");
    static inline const QString NEXT_LABEL = QStringLiteral("다음 문제");
    static inline const QString RIGHT_VERDICT = QStringLiteral("정답");
    static inline const QString WRONG_VERDICT = QStringLiteral("오답");

    struct Question
    {
        // Kept through the shuffle; added to firstWordIndex() it gives the sentence to play.
        int position = 0; // within the lesson's 40 words
        QString title;
        QString trans;
        QString content;
    };

    explicit QuizScreen(QObject *parent = nullptr);
    ~QuizScreen() override;

    void initialize() override;
    void backKey() override;
    void dispose() override;

    // Only moves the selection, and may be repeated until pressCheck() judges it.
    Q_INVOKABLE void pickChoice(int row);
    Q_INVOKABLE void pressCheck();
    Q_INVOKABLE void pressSentence();
    Q_INVOKABLE void pressNext();

    QString title() const;
    bool loaded() const { return _loaded; }
    QString questionText() const;
    QuizChoiceList *choices() const { return _choices; }
    bool answered() const { return _answered; }
    QString answerText() const { return _answerText; }
    QString markPicture() const { return _markPicture; }
    QString verdictText() const;
    bool sentenceDimmed() const;
    QString checkLabel() const { return CHECK_LABEL; }
    QString sentenceLabel() const { return SENTENCE_LABEL; }
    QString nextLabel() const { return NEXT_LABEL; }

    int firstWordIndex() const { return _firstWordIndex; }
    const QList<Question> &questions() const { return _questions; }
    int currentQuestion() const { return _current; }
    // Empty until the words are loaded.
    QString rightAnswer() const;
    int rightAnswers() const { return _rightAnswers; }
    // Points per question, 100 divided by the question count, so 2.5 for 40; currentScore() is
    // worked out from the number of right answers instead.
    double scorePoint() const { return _scorePoint; }
    int currentScore() const { return _currentScore; }
    QuizSoundChannel *soundChannel() const { return _sound; }
    // Null until the last question is done, and again once the dialog is destroyed.
    QuizResultDialog *resultDialog() const { return _result; }

signals:
    void loadedChanged();
    void questionChanged();
    void answeredChanged();
    void sentenceDimmedChanged();
    // The view fades the mark in markPicture.
    void markShown();

private:
    void onItemsLoaded();
    void showQuestion(int number);
    void finish();
    void leave();
    void stopLoading();

    // Both helpers get this screen as their parent.
    QuizChoiceList *_choices;
    QuizSoundChannel *_sound;
    // Kept so that the wait for the words can be cut from onItemsLoaded() or stopLoading().
    QMetaObject::Connection _loadConnection;
    QList<Question> _questions;
    int _firstWordIndex = 0;
    // Counts from 0; title() passes it on plus one.
    int _current = 0;
    // Rises at most once per question, because pressCheck() refuses an answered one.
    int _rightAnswers = 0;
    double _scorePoint = 0;
    int _currentScore = 0;
    bool _loaded = false;
    bool _answered = false;
    // Blocks checking and moving on while the result dialog is up.
    bool _finished = false;
    // Makes leaving a one-time step, whichever of the dialog and the back key comes first.
    bool _left = false;
    QString _answerText;
    // Empty while the question is open, then RIGHT_MARK or WRONG_MARK.
    QString _markPicture;
    // The dialog is created without this screen as parent and may go first; the guarded pointer
    // then turns null.
    QPointer<QuizResultDialog> _result;
};
