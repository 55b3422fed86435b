/*
 * Passes each toast on through toastRequested after adding its text to a list capped at
 * KEPT_TEXTS, where a ninth text pushes out the first.
 */
#include "platform/desktop/DesktopToastService.h"

#include "platform/api/PlatformLog.h"

void DesktopToastService::show(const QString &text)
{
    _recentTexts.append(text);
    while (_recentTexts.size() > KEPT_TEXTS)
        _recentTexts.removeFirst();
    qCDebug(lcPlatform) << "toast:" << text;
    emit toastRequested(text);
}
