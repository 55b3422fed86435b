#pragma once

#include "appdata/StudyListItem.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "view/renderer/RelatedWordModel.h"

// One card of the item pager: headword, pronunciation and translation
// revealed one after the other, then the content of the current mode, and the
// bar of related words. The view runs the fades and reports when the content
// is on show.
class StudyItemContainer : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StudyItemCardBackend)
    QML_UNCREATABLE("Made by the item pager")
    Q_PROPERTY(int idxWord READ idxWord CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString pron READ pron CONSTANT)
    Q_PROPERTY(bool hasPron READ hasPron CONSTANT)
    Q_PROPERTY(QString trans READ trans CONSTANT)
    Q_PROPERTY(QString contentText READ contentText NOTIFY contentTextChanged)
    Q_PROPERTY(bool isSetted READ isSetted NOTIFY isSettedChanged)
    Q_PROPERTY(bool revealStarted READ revealStarted NOTIFY revealRequested)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(RelatedWordModel *words READ words CONSTANT)

public:
    static inline const QString TEXT_LOADED = QStringLiteral("textLoaded");
    static inline const QString SHOW_WEB = QStringLiteral("showWeb");

    explicit StudyItemContainer(const StudyListItem &item, QObject *parent = nullptr);

    // The explanation shown in nag mode: before the first "#", without "^" and "|".
    static QString nagBody(const QString &content);
    // The related words after the first "#", split at ","; all of it without a "#".
    static QStringList relatedWords(const QString &content);

    int idxWord() const { return _item.idxWord; }
    QString title() const { return _item.title; }
    QString pron() const { return _item.pron; }
    bool hasPron() const { return !_item.pron.isEmpty(); }
    QString trans() const { return _item.trans; }
    QString contentText() const { return _contentText; }
    bool isSetted() const { return _isSetted; }
    bool revealStarted() const { return _revealStarted; }
    bool active() const { return _active; }
    RelatedWordModel *words() const { return _words; }
    bool isFavor() const { return _item.isFavor; }

    // Starts the reveal of head, pronunciation and translation; once a card.
    void setData();
    // Sets the content for the current mode; reports textLoaded when it is on show.
    void setContentText();
    // Re-measures the pronunciation's background.
    void refresh() { emit refreshRequested(); }
    void activeContainer() { setActive(true); }
    void deactiveContainer() { setActive(false); }

    // The view: the content's fade-in has finished.
    Q_INVOKABLE void contentShown();
    // The view: a word button was pressed.
    Q_INVOKABLE void pressWord(const QString &word);

signals:
    void contentTextChanged();
    void isSettedChanged();
    void activeChanged();
    void revealRequested();
    // Append the content's fade-in to the reveal (true), or show it at once.
    void contentFadeRequested(bool fade);
    void refreshRequested();
    void textLoaded();
    void showWeb(const QString &word);

private:
    void setActive(bool active);

    StudyListItem _item;
    RelatedWordModel *_words;
    QString _contentText;
    bool _isSetted = false;
    bool _revealStarted = false;
    bool _fadePending = false;
    bool _active = false;
};
