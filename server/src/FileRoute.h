#pragma once

#include "http/HttpReply.h"

#include <QByteArray>

class ContentServer;
class FileCache;
class HttpRequest;

// GET of a file under the content root; sound folders need a valid signed link.
class FileRoute
{
public:
    // Where the route is installed; signed links are checked against it.
    static constexpr char PREFIX[] = "/content/";

    static HttpReply handle(const ContentServer &server, FileCache &cache,
                            const HttpRequest &request, const QByteArray &rest);
};
