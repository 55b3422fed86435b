#pragma once

#include <QByteArray>
#include <QString>

class HttpRequest;

// What one log line says: an answer, a refused connection or a request that
// ended unanswered.
struct HttpLogEntry
{
    QByteArray peer; // the client's address; "-" for a refused connection
    bool peerIsLoopback = false;
    const HttpRequest *request = nullptr; // null when none could be read
    int status = 0;                       // 0: nothing was answered
    qint64 bytes = 0;                     // body bytes sent
    qint64 nanoseconds = 0;               // from the request's first byte to its answer
    QString reason;                       // why it was refused or ended
};
