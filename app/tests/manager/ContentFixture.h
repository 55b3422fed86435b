#pragma once

#include "appdata/AppSettings.h"
#include "support/TestHttpServer.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>

// Serves made-up study texts for every word under /content/ on a test server,
// named by file number as the content server names them.
class ContentFixture
{
public:
    explicit ContentFixture(TestHttpServer &server) : _server(server)
    {
        const QVector<int> &seq = AppSettings::ENG_SEQ();
        for (int i = 0; i < seq.size(); ++i)
            _wordOfFile.insert(seq.at(i), i);
        _server.setHandler([this](const TestHttpServer::Request &r) { return serve(r); });
        AppSettings::setSetting("siteFtp", _server.url("/content/"));
    }
    ~ContentFixture() { _server.setHandler({}); }

    static QString nagText(int idx)
    {
        return QStringLiteral("word%1 [nag-pron%1]\n\n번역%1\n\n설명 ^%1|#rel%1a,rel%1b").arg(idx);
    }
    static QString senText(int idx)
    {
        return QStringLiteral("Word%1 [sen-pron%1]\n\n번역%1\n\nSentence %1.\nAnother one.")
            .arg(idx);
    }

    // Texts of these words answer 404.
    QSet<int> missing;
    // Texts of these words get these answers (bad statuses, cut bodies).
    QHash<int, TestHttpServer::Response> broken;
    // Every answer waits this long.
    int delayMs = 0;

    int textRequests() const
    {
        int n = 0;
        for (const auto &r : _server.requests())
            n += r.path.startsWith("/content/txt/") ? 1 : 0;
        return n;
    }

private:
    TestHttpServer::Response serve(const TestHttpServer::Request &request)
    {
        static const QRegularExpression re(
            QStringLiteral("^/content/txt/(nags_001/nag|sens/sen)_(\\d{5})\\.txt$"));
        const auto m = re.match(QString::fromLatin1(request.path));
        TestHttpServer::Response r{404, "not found"};
        r.delayMs = delayMs;
        if (!m.hasMatch())
            return r;
        const int idx = _wordOfFile.value(m.captured(2).toInt(), -1);
        if (idx < 0 || missing.contains(idx))
            return r;
        if (broken.contains(idx)) {
            TestHttpServer::Response b = broken.value(idx);
            b.delayMs = delayMs;
            return b;
        }
        r.status = 200;
        r.body = (m.captured(1).startsWith("nags") ? nagText(idx) : senText(idx)).toUtf8();
        return r;
    }

    TestHttpServer &_server;
    QHash<int, int> _wordOfFile;
};
