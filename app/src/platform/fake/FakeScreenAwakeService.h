/*
 * Remembers the last requested state and the whole series of requests, repeats included, without
 * touching a real screen.
 */
#pragma once

#include "platform/api/ScreenAwakeService.h"

#include <QList>

class FakeScreenAwakeService : public ScreenAwakeService
{
    Q_OBJECT
public:
    using ScreenAwakeService::ScreenAwakeService;

    void setKeepAwake(bool keepAwake) override
    {
        calls.append(keepAwake);
        _keepAwake = keepAwake;
    }
    bool keepAwake() const override { return _keepAwake; }

    QList<bool> calls; // every setKeepAwake, in order

private:
    bool _keepAwake = false;
};
