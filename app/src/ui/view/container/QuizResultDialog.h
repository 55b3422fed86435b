#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

// The quiz's result: the score in large type, a comment and one confirm
// button, which reacts to its first press only.
class QuizResultDialog : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(QuizResultDialogBackend)
    QML_UNCREATABLE("Opened by the quiz")
    Q_PROPERTY(int score READ score CONSTANT)
    Q_PROPERTY(QString scoreText READ scoreText CONSTANT)
    Q_PROPERTY(QString comment READ comment CONSTANT)

public:
    static inline const QString TITLE = QStringLiteral("테스트완료");
    static inline const QString CONFIRM_LABEL = QStringLiteral("확     인");

    explicit QuizResultDialog(int score, QObject *parent = nullptr);

    int score() const { return _score; }
    // The score followed by "점".
    QString scoreText() const;
    // The perfect-score text at 100, the keep-going text below.
    QString comment() const;
    static QString commentFor(int score);

    void show();
    Q_INVOKABLE void pressConfirm();

signals:
    void closed();

private:
    int _score;
    bool _done = false;
};
