/*
 * Builds complete HTML documents as strings. entry(), notFound() and problem() each assemble a
 * body from escaped pieces and hand it to frame(), which adds the head, the style and the search
 * form. The rule between them is that a body arrives as finished HTML, while the title and query
 * arrive raw and are escaped in frame(); escaping them earlier would show the entities to the
 * reader.
 */
#include "DictionaryPage.h"

#include <QUrl>

namespace {

// The app's palette: cream, charcoal, coral, with the tints it pairs them with.
// The page is laid out 640 px wide, the app's design width (the app zooms it to
// the screen), in sizes near the cards'; small text at 4.5:1 or more on cream.
const char *const STYLE = R"(
*{box-sizing:border-box}
html{-webkit-text-size-adjust:100%}
body{margin:0;background:#FFF7EE;color:#3B3A40;font-family:"Noto Sans CJK KR","Noto Sans KR",
"Apple SD Gothic Neo","Malgun Gothic","NanumGothic",system-ui,-apple-system,"Roboto",sans-serif;
font-size:26px;line-height:1.6;word-break:keep-all;overflow-wrap:anywhere}
main{max-width:640px;margin:0 auto;padding:20px 24px 48px}
form{display:flex;gap:10px;margin:0 0 24px}
input{flex:1;min-width:0;font:inherit;padding:8px 14px;border:1px solid #D9C7B4;border-radius:14px;
background:#FFFFFF;color:inherit}
input::placeholder{color:#6F6964}
button{font:inherit;padding:8px 20px;border:0;border-radius:14px;background:#B93E44;color:#FFFFFF}
h1{margin:0;font-size:48px;line-height:1.2;color:#E1676B}
.pron{margin:6px 0 0;color:#6F6964}
.trans{margin:12px 0 0;font-size:30px;font-weight:bold}
section{margin-top:28px}
h2{margin:0 0 10px;padding-bottom:4px;font-size:22px;color:#B93E44;border-bottom:1px solid #EBDCCB}
p{margin:0}
.ex{margin:0 0 16px}
.ko{color:#6F6964}
ul{list-style:none;margin:0;padding:0;display:flex;flex-wrap:wrap;gap:10px}
ul a{display:inline-block;padding:6px 18px;border-radius:999px;background:#FDEEEB;color:#B93E44;
text-decoration:none}
.notice{margin-top:64px;text-align:center}
.notice .big{font-size:30px;font-weight:bold;margin-bottom:10px}
)";

// The result goes into an href as it stands. Percent-encoding leaves no quote, "<" or "&" in the
// word, and the separator is already written as an entity: "ice cream" gives
// "search.do?q=ice%20cream&amp;dic=eng".
QString searchLink(const QString &word)
{
    return QStringLiteral("search.do?q=%1&amp;dic=eng")
        .arg(QString::fromLatin1(QUrl::toPercentEncoding(word)));
}

} // namespace

// Both kinds of quote are replaced, so the result fits attribute values as well as text. Line
// feeds survive for entry() to turn into breaks, but a tab becomes U+FFFD. The loop sees UTF-16
// units; surrogates are not control characters, so pairs pass through whole.
QString DictionaryPage::escape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        case '\'':
            out += QLatin1String("&#39;");
            break;
        default:
            // Control characters have no business in a page.
            out += (c.category() == QChar::Other_Control && c != u'\n') ? QChar(0xFFFD) : c;
        }
    }
    return out;
}

QByteArray DictionaryPage::frame(const QString &title, const QString &query, const QString &body)
{
    // All four texts go into one arg() call, which fills the markers in a single pass. With
    // chained calls, a "%4" typed into the search field could be taken for a marker. The hidden
    // field makes a typed search send the same dic value as the links from searchLink().
    const QString html =
        QStringLiteral(
            "<!DOCTYPE html>\n<html lang=\"ko\">\n<head>\n<meta charset=\"utf-8\">\n"
            "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
            "<title>%1</title>\n<style>%2</style>\n</head>\n<body>\n<main>\n"
            "<form action=\"search.do\" method=\"get\" role=\"search\">"
            "<input type=\"search\" name=\"q\" value=\"%3\" placeholder=\"영어 단어\" "
            "aria-label=\"영어 단어\" autocapitalize=\"off\">"
            "<input type=\"hidden\" name=\"dic\" value=\"eng\">"
            "<button type=\"submit\">찾기</button></form>\n%4</main>\n</body>\n</html>\n")
            .arg(escape(title), QLatin1String(STYLE), escape(query), body);
    return html.toUtf8();
}

// Empty fields leave out their whole block, heading included, so a sparse entry shows no bare
// titles. Only the headword is written unconditionally.
QByteArray DictionaryPage::entry(const DictionaryEntry &e)
{
    QString body = QStringLiteral("<article>\n<h1>%1</h1>\n").arg(escape(e.headword));
    if (!e.pron.isEmpty())
        body += QStringLiteral("<p class=\"pron\">[%1]</p>\n").arg(escape(e.pron));
    if (!e.translation.isEmpty())
        body += QStringLiteral("<p class=\"trans\">%1</p>\n").arg(escape(e.translation));
    if (!e.explanation.isEmpty()) {
        // Escaping must come before the line breaks are put in; the other way round, the <br> tags
        // would be escaped too and appear as text.
        QString text = escape(e.explanation);
        text.replace(u'\n', QLatin1String("<br>"));
        body +=
            QStringLiteral("<section class=\"explain\">\n<h2>설명</h2>\n<p>%1</p>\n</section>\n")
                .arg(text);
    }
    if (!e.sentences.isEmpty()) {
        body += QStringLiteral("<section class=\"examples\">\n<h2>예문</h2>\n");
        for (const auto &s : e.sentences) {
            body += QStringLiteral("<div class=\"ex\"><p class=\"en\" lang=\"en\">%1</p>")
                        .arg(escape(s.first));
            // An odd last English line has no Korean partner, and then no empty paragraph is
            // written.
            if (!s.second.isEmpty())
                body += QStringLiteral("<p class=\"ko\">%1</p>").arg(escape(s.second));
            body += QLatin1String("</div>\n");
        }
        body += QLatin1String("</section>\n");
    }
    if (!e.related.isEmpty()) {
        body += QStringLiteral("<section class=\"related\">\n<h2>관련 단어</h2>\n<ul>\n");
        // The same word is encoded twice, for the address and for the visible text. One arg() call
        // takes both, so the percent signs in the link are not read as markers.
        for (const QString &w : e.related)
            body += QStringLiteral("<li><a href=\"%1\" lang=\"en\">%2</a></li>\n")
                        .arg(searchLink(w), escape(w));
        body += QLatin1String("</ul>\n</section>\n");
    }
    body += QLatin1String("</article>\n");
    return frame(e.headword + QStringLiteral(" - 영어 사전"), e.headword, body);
}

// The query appears in the message and again in the form, so a misspelt word can be corrected in
// place.
QByteArray DictionaryPage::notFound(const QString &query)
{
    const QString body =
        QStringLiteral("<div class=\"notice\">\n<p class=\"big\">‘%1’ 단어를 찾지 못했어요.</p>\n"
                       "<p>철자를 확인하거나 다른 단어로 찾아 보세요.</p>\n</div>\n")
            .arg(escape(query));
    return frame(QStringLiteral("찾는 단어가 없어요 - 영어 사전"), query, body);
}

// The message is escaped like any other text, so markup in it would be shown and not applied. The
// query only refills the search field.
QByteArray DictionaryPage::problem(const QString &message, const QString &query)
{
    const QString body = QStringLiteral("<div class=\"notice\">\n<p class=\"big\">%1</p>\n</div>\n")
                             .arg(escape(message));
    return frame(QStringLiteral("영어 사전"), query, body);
}
