/*
 * Answers a dictionary search with a complete HTML page. handle takes the q and dic fields from
 * the raw query, refuses bad ones in a fixed order, and asks the index only once those checks have
 * passed. The pages go through one helper that sets the same headers on each, so they differ only
 * in status, body and the reason kept for the log. A path other than search.do gets a plain-text
 * 404 instead.
 */
#include "DictionaryRoute.h"

#include "DictionaryIndex.h"
#include "DictionaryPage.h"
#include "http/HttpForm.h"
#include "http/HttpRequest.h"

#include <QUrl>

namespace {

HttpReply page(int status, const QByteArray &html, const QString &reason)
{
    HttpReply r;
    r.status = status;
    r.reason = reason;
    r.headers = {{"Content-Type", "text/html; charset=utf-8"},
                 // Inline style only: no script, no outside load, even if escaping failed.
                 {"Content-Security-Policy",
                  "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
                  "base-uri 'none'"},
                 {"X-Content-Type-Options", "nosniff"},
                 {"Referrer-Policy", "no-referrer"},
                 {"Cache-Control", "no-cache"}};
    r.body = html;
    return r;
}

// A query field as a browser's form sends it ("+" is a space).
QString field(const QByteArray &query, const QByteArray &name, bool *present)
{
    const auto value = HttpForm::field(query, name);
    *present = value.has_value();
    return value ? QString::fromUtf8(*value).simplified() : QString();
}

} // namespace

HttpReply DictionaryRoute::handle(DictionaryIndex &index, const HttpRequest &request,
                                  const QByteArray &rest)
{
    if (rest != "search.do")
        return HttpReply::error(404, QStringLiteral("not found"));
    const QByteArray &query = request.rawQuery();
    bool hasQ = false;
    bool hasDic = false;
    const QString q = field(query, "q", &hasQ);
    const QString dic = field(query, "dic", &hasDic);
    // Cut before the checks, because the refusals for a wrong dic and for length show the word
    // again: of a q of 5000 characters the page repeats the first 100.
    const QString shown = q.left(MAX_QUERY);

    // A missing dic is an empty string and is refused here as well; hasDic only picks the reason
    // for the log.
    if (dic != QLatin1String("eng"))
        return page(
            400,
            DictionaryPage::problem(QStringLiteral("영어 사전(dic=eng)만 찾을 수 있어요."), shown),
            hasDic ? QStringLiteral("unknown dictionary") : QStringLiteral("no dic"));
    // field has already collapsed blanks, so a q made of spaces alone counts as empty.
    if (q.isEmpty())
        return page(400, DictionaryPage::problem(QStringLiteral("찾을 단어를 입력해 주세요."), q),
                    QStringLiteral("no query"));
    if (q.size() > MAX_QUERY)
        return page(400, DictionaryPage::problem(QStringLiteral("검색어가 너무 길어요."), shown),
                    QStringLiteral("query too long"));

    const auto entry = index.lookup(q);
    if (!entry)
        return page(404, DictionaryPage::notFound(q), QStringLiteral("no such word"));
    return page(200, DictionaryPage::entry(*entry), QString());
}
