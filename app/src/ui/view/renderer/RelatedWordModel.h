/*
 * Declares a list model whose rows are replaced together by setWords() and whose presses come back
 * as words.
 */
#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The related words of a card, one button each.
class RelatedWordModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by a card")

public:
    // Starting above Qt::UserRole keeps these roles clear of Qt's own.
    enum Roles { WordRole = Qt::UserRole + 1, HasLabelRole };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setWords(const QStringList &words);
    QStringList words() const { return _words; }
    // A button was pressed.
    Q_INVOKABLE void press(int index);

signals:
    // Carries the word, not the row, so the receiver need not look it up.
    void pressed(const QString &word);

private:
    QStringList _words;
};
