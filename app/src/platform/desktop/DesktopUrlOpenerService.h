/*
 * Opens URLs with the desktop's own handler by implementing the openAllowedUrl() step of
 * UrlOpenerService.
 */
#pragma once

#include "platform/api/UrlOpenerService.h"

class DesktopUrlOpenerService : public UrlOpenerService
{
    Q_OBJECT
public:
    using UrlOpenerService::UrlOpenerService;

protected:
    bool openAllowedUrl(const QUrl &url) override;
};
