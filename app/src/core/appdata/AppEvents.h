#pragma once

#include <QObject>

// The app coming to the front or going to the back, for the screen that cares.
// Connect with the screen as context, so that nothing reaches a screen that is gone.
class AppEvents : public QObject
{
    Q_OBJECT

public:
    static AppEvents *instance();

    void announceActivated() { emit activated(); }
    void announceDeactivated() { emit deactivated(); }

signals:
    void activated();
    void deactivated();

private:
    using QObject::QObject;
};
