#pragma once

#include <QObject>

// Keeps the screen from dimming and locking while the app asks for it.
class ScreenAwakeService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~ScreenAwakeService() override = default;

    virtual void setKeepAwake(bool keepAwake) = 0;
    // The state last asked for, whether or not the system could grant it.
    virtual bool keepAwake() const = 0;
};
