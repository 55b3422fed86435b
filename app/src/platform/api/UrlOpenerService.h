#pragma once

#include <QObject>
#include <QUrl>

// Opens a URL in the system: store pages, mail links, web pages.
class UrlOpenerService : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;
    ~UrlOpenerService() override = default;

    // False when the URL is refused or the system could not open it. Some
    // URLs come from downloaded files, so only web, mail and store links pass:
    // a file or custom-scheme URL could start a program.
    bool openUrl(const QUrl &url);
    static bool isAllowedUrl(const QUrl &url);

protected:
    virtual bool openAllowedUrl(const QUrl &url) = 0;
};
