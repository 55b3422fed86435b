#pragma once

#include <QAbstractListModel>
#include <QPointer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The pop-up layer above the navigator: which pop-ups are open, last on top,
// each modal one over its own dark overlay. Pop-ups are controller objects;
// the layer's view draws each with the view component it was added with.
class PopUpManager : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    static constexpr double OVERLAY_OPACITY = 0.8;
    static constexpr int SLIDE_IN_MS = 500;

    // The layer's view places each pop-up by its own size.
    enum Placement {
        SlideIn, // from the bottom of the design space up to its resting place
        Centred  // at the centre, no slide
    };
    Q_ENUM(Placement)

    enum Roles { PopUpRole = Qt::UserRole + 1, ViewRole, ModalRole, PlacementRole };

    static PopUpManager *instance();
    static PopUpManager *create(QQmlEngine *, QJSEngine *);

    // Adds a pop-up on top, drawn by the view component at view.
    void addPopUp(QObject *popUp, const QUrl &view, Placement placement = SlideIn,
                  bool modal = true);
    // Removes one pop-up (its callbacks are the pop-up's own business).
    Q_INVOKABLE void removePopUp(QObject *popUp);
    // Removes every open pop-up; none of their callbacks runs.
    Q_INVOKABLE void removeAll();
    bool isOpen(const QObject *popUp) const;
    int count() const { return int(_entries.size()); }
    QObject *top() const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void countChanged();
    void popUpRemoved(QObject *popUp);

private:
    explicit PopUpManager(QObject *parent = nullptr);

    struct Entry
    {
        QPointer<QObject> popUp;
        QUrl view;
        bool modal = true;
        Placement placement = SlideIn;
    };
    QList<Entry> _entries;
};
