/*
 * Presents a quiz score with a matching comment, and on the first confirm announces closed and
 * leaves the pop-up layer.
 */
#include "view/container/QuizResultDialog.h"

#include "appdata/AppSettings.h"
#include "view/container/PopUpManager.h"

#include <QUrl>

QuizResultDialog::QuizResultDialog(int score, QObject *parent) : QObject(parent), _score(score) {}

QString QuizResultDialog::scoreText() const
{
    return QString::number(_score) + QStringLiteral("점");
}

QString QuizResultDialog::comment() const
{
    return commentFor(_score);
}

QString QuizResultDialog::commentFor(int score)
{
    // Only a score of exactly 100 gets the first text; 99 already gets the other.
    return score == 100 ? AppSettings::PERPECT_QUIZ_SCORE : AppSettings::NOT_ENOUGH_QUIZ_SCORE;
}

void QuizResultDialog::show()
{
    PopUpManager::instance()->addPopUp(
        this, QUrl(QStringLiteral("qrc:/Vembrik/qml/container/QuizResultDialog.qml")));
}

void QuizResultDialog::pressConfirm()
{
    if (_done)
        return;
    _done = true;
    // Listeners hear this while the dialog is still on the layer; the removal that follows
    // schedules its deletion.
    emit closed();
    PopUpManager::instance()->removePopUp(this);
}
