#pragma once

#include <QObject>

// Whether the learner is using the app right now.
class AppStateService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~AppStateService() override = default;

    virtual bool isForeground() const = 0;

signals:
    // Emitted on changes only, never twice in a row.
    void enteredForeground();
    void enteredBackground();
};
