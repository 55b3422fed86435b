#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Toasts drawn by the app: one at a time above everything, the others queued.
class ToastQueue : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool showing READ showing NOTIFY changed)

public:
    static constexpr int SHOW_MS = 2000;

    static ToastQueue *instance();
    static ToastQueue *create(QQmlEngine *, QJSEngine *);

    // Listens to the platform's toast service.
    void attach();
    void push(const QString &text);
    // Drops the text, from the screen at once and from the queue.
    void withdraw(const QString &text);
    QString text() const { return _current; }
    bool showing() const { return !_current.isEmpty(); }
    int pending() const { return int(_queue.size()); }

signals:
    void changed();

private:
    explicit ToastQueue(QObject *parent = nullptr);
    void next();

    QStringList _queue;
    QString _current;
    QTimer _timer;
    QPointer<QObject> _attached; // the service listened to
};
