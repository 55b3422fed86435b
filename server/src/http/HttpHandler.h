#pragma once

#include "HttpLogEntry.h"
#include "HttpReply.h"
#include "HttpRequest.h"

// What the HTTP layer asks of the program it serves: how much body a request
// may carry, the answer to a whole request, and a record of every exchange for
// the log. The connections write the protocol; a handler never does.
class HttpHandler
{
public:
    virtual ~HttpHandler() = default;

    // Asked once a request's head is in: the largest body it may carry (0: none).
    virtual qint64 bodyLimit(const HttpRequest &request) const = 0;
    // The answer to a request whose body is in.
    virtual HttpReply handle(const HttpRequest &request) = 0;
    // One call an answer, a refused connection or a request that never finished.
    virtual void log(const HttpLogEntry &entry) = 0;

protected:
    HttpHandler() = default;
    HttpHandler(const HttpHandler &) = default;
    HttpHandler &operator=(const HttpHandler &) = default;
};
