#pragma once

#include "platform/api/UrlOpenerService.h"

#include <QList>

// Records the URLs that pass the scheme check; opens nothing.
class FakeUrlOpenerService : public UrlOpenerService
{
    Q_OBJECT
public:
    using UrlOpenerService::UrlOpenerService;

    QList<QUrl> openedUrls;
    bool openResult = true; // what the system reports

protected:
    bool openAllowedUrl(const QUrl &url) override
    {
        openedUrls.append(url);
        return openResult;
    }
};
