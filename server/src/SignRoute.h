#pragma once

#include "HttpReply.h"

#include <QByteArray>
#include <optional>

class ContentServer;
class HttpRequest;

// The sound-URL exchange: a form field "data" holds a scrambled, enciphered
// relative path; the answer is the signed URL, scrambled and enciphered the same way.
class SignRoute
{
public:
    static HttpReply handle(const ContentServer &server, const HttpRequest &request,
                            const QByteArray &rest);

    // The value of one field of a form-encoded body ("+" is a space).
    static std::optional<QByteArray> formField(const QByteArray &body, const QByteArray &name);

    static constexpr qsizetype MAX_BODY = 4096;
};
