/*
 * Stores the two settings and logs each real change; setting the same value again does nothing, so
 * the log stays short.
 */
#include "platform/desktop/DesktopBackgroundService.h"

#include "platform/api/PlatformLog.h"

void DesktopBackgroundService::setRunInBackground(bool run)
{
    if (run == _runInBackground)
        return;
    _runInBackground = run;
    qCInfo(lcPlatform) << "run in background:" << run;
}

void DesktopBackgroundService::setAudioMode(AudioMode mode)
{
    if (mode == _audioMode)
        return;
    _audioMode = mode;
    qCInfo(lcPlatform) << "audio mode:" << mode;
}
