#pragma once

#include "platform/api/AppStateService.h"

// The learner uses a desktop app while one of its windows is active; a window
// that loses focus counts as the app leaving the foreground.
class DesktopAppStateService : public AppStateService
{
    Q_OBJECT
public:
    explicit DesktopAppStateService(QObject *parent = nullptr);

    bool isForeground() const override { return _foreground; }
    // Takes a state change of the application.
    void applyState(Qt::ApplicationState state);

private:
    bool _foreground = true;
};
