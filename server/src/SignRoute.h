#pragma once

#include "http/HttpReply.h"

#include <QByteArray>

class ContentServer;
class HttpRequest;

// The sound-URL exchange: a form field "data" holds a scrambled, enciphered
// relative path; the answer is the signed URL, scrambled and enciphered the same way.
class SignRoute
{
public:
    static HttpReply handle(const ContentServer &server, const HttpRequest &request,
                            const QByteArray &rest);

    static constexpr qsizetype MAX_BODY = 4096;
};
