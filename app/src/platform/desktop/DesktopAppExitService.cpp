/*
 * Logs the exit code, then tells the Qt event loop to return it.
 */
#include "platform/desktop/DesktopAppExitService.h"

#include "platform/api/PlatformLog.h"

#include <QCoreApplication>

void DesktopAppExitService::exit(int code)
{
    qCInfo(lcPlatform) << "exit with code" << code;
    QCoreApplication::exit(code);
}
