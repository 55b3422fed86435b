#pragma once

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QPair>
#include <QUrlQuery>

// One parsed HTTP/1.x request, as the routes see it.
class HttpRequest
{
public:
    enum class Method {
        Unknown = 0,
        Get = 0x1,
        Head = 0x2,
        Post = 0x4,
        Put = 0x8,
        Delete = 0x10,
        Options = 0x20,
        Patch = 0x40,
        Connect = 0x80,
        Trace = 0x100,
    };
    Q_DECLARE_FLAGS(Methods, Method)

    static Method methodFromName(const QByteArray &name);
    static QByteArray methodName(Method m);

    Method method() const { return _method; }
    // The method token as sent (for the log line of an unknown one).
    const QByteArray &methodToken() const { return _methodToken; }
    // The target's path, still percent-encoded, and its query without "?".
    const QByteArray &path() const { return _path; }
    const QByteArray &rawQuery() const { return _query; }
    QUrlQuery query() const { return QUrlQuery(QString::fromLatin1(_query)); }
    // The first value of a header, by case-insensitive name; empty if absent.
    QByteArray value(const QByteArray &name) const;
    // Names as sent (compare them case-insensitively).
    const QList<QPair<QByteArray, QByteArray>> &headers() const { return _headers; }
    const QByteArray &body() const { return _body; }
    bool isHttp10() const { return _http10; }

    void setMethod(const QByteArray &token);
    void setTarget(const QByteArray &path, const QByteArray &query);
    void setHttp10(bool on) { _http10 = on; }
    void addHeader(const QByteArray &name, const QByteArray &value);
    QByteArray &body() { return _body; }

private:
    Method _method = Method::Unknown;
    QByteArray _methodToken;
    QByteArray _path;
    QByteArray _query;
    QList<QPair<QByteArray, QByteArray>> _headers; // names as sent
    QByteArray _body;
    bool _http10 = false;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(HttpRequest::Methods)
