/*
 * Records the code of each exit() call in order and ends nothing, so a test can check exits and
 * keep running.
 */
#pragma once

#include "platform/api/AppExitService.h"

#include <QList>

class FakeAppExitService : public AppExitService
{
    Q_OBJECT
public:
    using AppExitService::AppExitService;

    void exit(int code = 0) override { exitCodes.append(code); }

    QList<int> exitCodes;
};
