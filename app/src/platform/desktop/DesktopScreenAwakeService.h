#pragma once

#include "platform/api/ScreenAwakeService.h"

#include <QtGlobal>

// Keeps the screen awake through the freedesktop screen saver's Inhibit call on
// the session bus. Calls never block: the state asked for is recorded at once
// and the inhibition follows it as the replies come in.
class DesktopScreenAwakeService : public ScreenAwakeService
{
    Q_OBJECT
public:
    explicit DesktopScreenAwakeService(QObject *parent = nullptr);
    ~DesktopScreenAwakeService() override;

    void setKeepAwake(bool keepAwake) override;
    bool keepAwake() const override { return _wanted; }

private:
    void sync();
    void inhibit(int pathIndex);
    void uninhibit();
    void reportUnavailable(const QString &why);

    bool _wanted = false;
    bool _callInFlight = false;
    bool _held = false;
    quint32 _cookie = 0;
    int _pathIndex = 0;
    bool _unavailableReported = false;
};
