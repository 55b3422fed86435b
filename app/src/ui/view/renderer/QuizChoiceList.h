#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The five choices of the question on show: number picture, text and whether
// the row is the learner's pick. Rows are updated in place.
class QuizChoiceList : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Owned by the quiz")

public:
    enum Roles { NumberPictureRole = Qt::UserRole + 1, TextRole, SelectedRole };

    using QAbstractListModel::QAbstractListModel;

    void setChoices(const QStringList &choices);
    // The learner taps a row; the quiz decides whether it counts.
    Q_INVOKABLE void pick(int row) { emit picked(row); }
    // -1 picks none.
    void setSelected(int row);
    int selected() const { return _selected; }
    QString textAt(int row) const { return _choices.value(row); }
    QStringList choices() const { return _choices; }
    // "list_num_1" for the top row to "list_num_5".
    static QString numberPicture(int row);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void picked(int row);

private:
    QStringList _choices;
    int _selected = -1;
};
