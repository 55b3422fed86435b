/*
 * Keeps one card's state between its owner and the view. setData asks the view for the reveal,
 * then setContentText picks the text of the current mode and, the first time, fills the related
 * words. That first fill requests a fade, and textLoaded waits until the view calls contentShown;
 * when the app is deactivated, or on a later mode change, textLoaded goes out within the call.
 */
#include "view/container/StudyItemContainer.h"

#include "appdata/CacheSaveData.h"
#include "appdata/StudyData.h"
#include "view/renderer/RelatedWordModel.h"

StudyItemContainer::StudyItemContainer(const StudyListItem &item, QObject *parent)
    : QObject(parent), _item(item), _words(new RelatedWordModel(this))
{
    connect(_words, &RelatedWordModel::pressed, this, &StudyItemContainer::pressWord);
}

QString StudyItemContainer::nagBody(const QString &content)
{
    const qsizetype hash = content.indexOf(QLatin1Char('#'));
    // Without a "#" everything is related words.
    QString body = hash < 0 ? QString() : content.left(hash);
    body.remove(QLatin1Char('^'));
    body.remove(QLatin1Char('|'));
    return body;
}

QStringList StudyItemContainer::relatedWords(const QString &content)
{
    // Without a "#" the index is -1, so mid(0) keeps the whole text: "a,b" and "x#a,b" both give a
    // and b. Empty text still yields one empty entry.
    const qsizetype hash = content.indexOf(QLatin1Char('#'));
    return content.mid(hash + 1).split(QLatin1Char(','));
}

void StudyItemContainer::setData()
{
    if (_isSetted || _revealStarted)
        return;
    _revealStarted = true;
    emit revealRequested();
}

void StudyItemContainer::setContentText()
{
    const QString text = StudyData::currentContentMode() == StudyData::SENTENCE_MODE
                             ? _item.sentenceText
                             : nagBody(_item.content);
    if (_contentText != text) {
        _contentText = text;
        emit contentTextChanged();
    }
    if (_isSetted) {
        emit textLoaded();
        return;
    }
    if (_words->rowCount() == 0)
        _words->setWords(relatedWords(_item.content));
    _isSetted = true;
    emit isSettedChanged();
    if (!CacheSaveData::isAppDeactivate()) {
        refresh();
        // Set before the signal, since a view that answers with contentShown from inside it would
        // otherwise be ignored and textLoaded lost.
        _fadePending = true;
        emit contentFadeRequested(true);
        return;
    }
    emit contentFadeRequested(false);
    emit textLoaded();
}

void StudyItemContainer::contentShown()
{
    if (!_fadePending)
        return;
    _fadePending = false;
    emit textLoaded();
}

void StudyItemContainer::pressWord(const QString &word)
{
    if (!word.isEmpty())
        emit showWeb(word);
}

void StudyItemContainer::setActive(bool active)
{
    if (_active == active)
        return;
    _active = active;
    emit activeChanged();
}
