#pragma once

#include <QString>

class QNetworkReply;

// What counts as a completed transfer: no network error, a 2xx status, and all
// the bytes that Content-Length announced.
class HttpCheck
{
public:
    // Empty when the finished reply carries the whole resource, otherwise a
    // short failure report.
    static QString failure(QNetworkReply *reply, qint64 bodySize);
};
