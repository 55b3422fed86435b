/*
 * Holds the fields the parser fills in for one request and answers lookups on them. One table
 * serves both directions between method tokens and enum values, so the two cannot disagree.
 * Headers stay a list in order of arrival, searched from the front.
 */
#include "HttpRequest.h"

namespace {

constexpr std::pair<const char *, HttpRequest::Method> METHODS[] = {
    {"GET", HttpRequest::Method::Get},       {"HEAD", HttpRequest::Method::Head},
    {"POST", HttpRequest::Method::Post},     {"PUT", HttpRequest::Method::Put},
    {"DELETE", HttpRequest::Method::Delete}, {"OPTIONS", HttpRequest::Method::Options},
    {"PATCH", HttpRequest::Method::Patch},   {"CONNECT", HttpRequest::Method::Connect},
    {"TRACE", HttpRequest::Method::Trace},
};

} // namespace

HttpRequest::Method HttpRequest::methodFromName(const QByteArray &name)
{
    for (const auto &m : METHODS) {
        // The match is case-sensitive, as HTTP methods are: "get" finds no row and gives Unknown.
        if (name == m.first)
            return m.second;
    }
    return Method::Unknown;
}

QByteArray HttpRequest::methodName(Method method)
{
    for (const auto &m : METHODS) {
        if (method == m.second)
            return m.first;
    }
    return "UNKNOWN";
}

QByteArray HttpRequest::value(const QByteArray &name) const
{
    for (const auto &h : _headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return QByteArray();
}

void HttpRequest::setMethod(const QByteArray &token)
{
    // Kept beside the enum value, since Unknown alone would lose what the client sent.
    _methodToken = token;
    _method = methodFromName(token);
}

void HttpRequest::setTarget(const QByteArray &path, const QByteArray &query)
{
    _path = path;
    _query = query;
}

void HttpRequest::addHeader(const QByteArray &name, const QByteArray &value)
{
    // Repeated names are not merged: each stays its own entry, and value() sees only the first.
    _headers.append(qMakePair(name, value));
}
