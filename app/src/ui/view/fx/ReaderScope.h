#pragma once

#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// A layer that a screen reader meets only while nothing lies over it: shut,
// the layer and everything in it leave the accessible tree. Qt Quick's own
// Accessible.ignored hides an item but never what lies inside it, so a modal
// pop-up would leave the screen beneath offered and pressable.
class ReaderScope : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool shut READ shut WRITE setShut NOTIFY shutChanged)
    // While set, only this item inside is offered (a page over the screen).
    Q_PROPERTY(QQuickItem *only READ only WRITE setOnly NOTIFY onlyChanged)

public:
    explicit ReaderScope(QQuickItem *parent = nullptr);

    bool shut() const { return _shut; }
    void setShut(bool shut);
    QQuickItem *only() const { return _only; }
    void setOnly(QQuickItem *only);

signals:
    void shutChanged();
    void onlyChanged();

protected:
    void componentComplete() override;

private:
    void announceChildren();

    bool _shut = false;
    QPointer<QQuickItem> _only;
};
