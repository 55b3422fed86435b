#pragma once

#include <QString>

// Where remote content lies: the content server base of the settings.
class ContentUrl
{
public:
    // The content server base, ending in "/".
    static QString base();
    // Base followed by a path relative to it.
    static QString remoteUrl(const QString &relativePath);
};
