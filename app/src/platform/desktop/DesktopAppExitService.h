/*
 * Declares the desktop way to end the app, through Qt's event loop.
 */
#pragma once

#include "platform/api/AppExitService.h"

class DesktopAppExitService : public AppExitService
{
    Q_OBJECT
public:
    using AppExitService::AppExitService;

    void exit(int code = 0) override;
};
