/*
 * Holds a foreground flag that a test flips to take code through app switches.
 */
#pragma once

#include "platform/api/AppStateService.h"

// Starts in the foreground; setForeground() fires the events on changes.
class FakeAppStateService : public AppStateService
{
    Q_OBJECT
public:
    using AppStateService::AppStateService;

    bool isForeground() const override { return _foreground; }

    void setForeground(bool foreground)
    {
        // On a new object setForeground(true) is silent, while false and then true emits each
        // signal once.
        if (foreground == _foreground)
            return;
        // Set before the signal goes out, so a slot that asks isForeground() gets the new state.
        _foreground = foreground;
        if (foreground)
            emit enteredForeground();
        else
            emit enteredBackground();
    }

private:
    bool _foreground = true;
};
