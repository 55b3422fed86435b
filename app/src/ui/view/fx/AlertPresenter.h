#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Mirrors the alert that the app draws itself (the desktop's native alert):
// what it says and which buttons it has; the view reports the tapped button.
class AlertPresenter : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool showing READ showing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString message READ message NOTIFY changed)
    Q_PROPERTY(QStringList buttons READ buttons NOTIFY changed)

public:
    static AlertPresenter *instance();
    static AlertPresenter *create(QQmlEngine *, QJSEngine *);

    void attach();
    bool showing() const { return _showing; }
    QString title() const { return _title; }
    QString message() const { return _message; }
    QStringList buttons() const { return _buttons; }
    Q_INVOKABLE void answer(int index);

signals:
    void changed();

private:
    explicit AlertPresenter(QObject *parent = nullptr);

    QPointer<QObject> _attached; // the service listened to
    bool _showing = false;
    QString _title;
    QString _message;
    QStringList _buttons;
};
