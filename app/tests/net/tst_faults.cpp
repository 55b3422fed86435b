#include "Root.h"
#include "StorageFixture.h"
#include "TestHttpServer.h"
#include "base/ContentPaths.h"
#include "manager/PromotionCheck.h"
#include "manager/StudyItemManager.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "net/RequestLimits.h"
#include "net/URLCripto.h"
#include "platform/api/Platform.h"
#include "utils/ProcessIndicator.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

using Kind = RequestLimits::Kind;
using Mode = TestHttpServer::Mode;

namespace {

// Deadlines shrunk to a twentieth, so the whole table runs in seconds.
constexpr double DEADLINE_SCALE = 0.05;
// What a loaded machine may add on top of a deadline.
constexpr int MARGIN_MS = 1500;

// Every way the server answers every request.
enum class Fault {
    Refuse,      // nothing listens on the port
    Hang,        // accepts, reads, never answers
    Trickle,     // a valid answer, one byte every TRICKLE_MS
    NotFound,    // 404
    ServerError, // 500
    Truncated,   // announces more bytes than it sends, then closes
    Garbage,     // bytes that are not HTTP at all, then closes
    Oversized,   // announces HUGE_BYTES and starts sending them
    Unannounced, // no length, streams HUGE_BYTES until the client leaves
    Empty,       // 200 with an empty body
    WrongKind    // 200 with a proxy's error page
};

constexpr int TRICKLE_MS = 50;
constexpr qint64 HUGE_BYTES = 300LL * 1024 * 1024;

TestHttpServer::Response answerOf(Fault fault)
{
    const QByteArray settings = "{\"version_and\":\"1.0.0\",\"version_ios\":\"1.0.0\"}";
    TestHttpServer::Response r{200, {}, Mode::Normal, "application/octet-stream"};
    switch (fault) {
    case Fault::Refuse:
    case Fault::Hang:
        r.mode = Mode::NeverAnswer;
        break;
    case Fault::Trickle:
        r.mode = Mode::Slow;
        r.body = QByteArray(4096, 'x');
        r.atOnce = 0;
        r.dripMs = TRICKLE_MS;
        break;
    case Fault::NotFound:
        r.status = 404;
        r.body = "not found";
        break;
    case Fault::ServerError:
        r.status = 500;
        r.body = "error";
        break;
    case Fault::Truncated:
        // Announces the settings file twice over and sends it once.
        r.mode = Mode::Truncate;
        r.body = settings + settings;
        break;
    case Fault::Garbage:
        r.mode = Mode::Garbage;
        r.body = QByteArrayLiteral("\x16\x03\x01 not an answer \xff\xfe\r\n\r\n");
        break;
    case Fault::Oversized:
        r.mode = Mode::Oversized;
        r.streamBytes = HUGE_BYTES;
        break;
    case Fault::Unannounced:
        r.mode = Mode::Unannounced;
        r.streamBytes = HUGE_BYTES;
        break;
    case Fault::Empty:
        break;
    case Fault::WrongKind:
        r.contentType = "text/html";
        r.body = "<html><body><h1>502 Bad Gateway</h1></body></html>";
        break;
    }
    return r;
}

} // namespace

// Every request kind against every fault: the caller's failure path runs,
// once, within the kind's deadline, and an oversized answer is cut off early.
class TestFaults : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<StorageFixture> _storage;
    TestHttpServer _server;
    std::unique_ptr<QSignalSpy> _toasts;

    void setFault(Fault fault)
    {
        _server.setRefusing(fault == Fault::Refuse);
        _server.setHandler(
            [answer = answerOf(fault)](const TestHttpServer::Request &) { return answer; });
    }

    // Runs one request of kind and waits for what the learner would see;
    // true when it came.
    bool runKind(Kind kind, int waitMs)
    {
        switch (kind) {
        case Kind::Settings: {
            // The start itself: the settings file decides, a failure shows the
            // network-error dialog over the splash, with the spinner gone.
            auto *root = new Root(nullptr);
            QSignalSpy finished(root, &Root::startFinished);
            root->start(nullptr, {});
            const bool ended = finished.wait(waitMs) || finished.size() > 0;
            auto *dialog = qobject_cast<ConfirmDialog *>(PopUpManager::instance()->top());
            const bool sawDialog =
                ended && dialog && dialog->content() == Root::NETWORK_MESSAGE && !dialog->hasNo();
            const bool ok =
                sawDialog && !root->navigator() && !ProcessIndicator::shared()->visible();
            PopUpManager::instance()->removeAll();
            delete root;
            return ok;
        }
        case Kind::Promotion: {
            // No promotion shows, and the load itself ends in its error callback.
            NetManager net;
            PromotionCheck::instance()->reset();
            QSignalSpy due(PromotionCheck::instance(), &PromotionCheck::promotionDue);
            PromotionCheck::instance()->start(&net);
            int errors = 0;
            net.loadURL(NetManager::SITE_FTP() + PromotionCheck::AD_PATH, this, {},
                        [&errors](const QString &) { ++errors; });
            (void)QTest::qWaitFor([&errors] { return errors > 0; }, waitMs);
            QTest::qWait(20);
            return errors == 1 && due.isEmpty();
        }
        case Kind::Text: {
            // The quiz's sentence texts: the run ends with the toast and no spinner.
            NetManager net;
            FileManager files(nullptr, net.network());
            StudyItemManager manager(&net, &files);
            QSignalSpy failed(&manager, &StudyItemManager::loadFailed);
            manager.loadTextData(0, 1);
            if (!failed.wait(waitMs) && failed.isEmpty())
                return false;
            return failed.size() == 1 && !ProcessIndicator::shared()->visible() &&
                   _toasts->size() == 1 && !_storage->exists(ContentPaths::senTextPath(0));
        }
        case Kind::Sound: {
            FileManager files;
            int fails = 0;
            bool stored = false;
            files.downLoadFile(
                "word/word_00001.mp3", _server.url("/content/word/word_00001.mp3"), this,
                [&stored](const QString &) { stored = true; },
                [&fails](const QString &) { ++fails; });
            (void)QTest::qWaitFor([&] { return fails > 0 || stored; }, waitMs);
            return fails == 1 && !stored && _toasts->size() == 1 &&
                   !_storage->exists("word/word_00001.mp3");
        }
        case Kind::Signing: {
            int fails = 0;
            bool handedOn = false;
            URLCripto::getURL(
                "word/word_00001.mp3", this, [&handedOn](const QString &) { handedOn = true; },
                [&fails](const QString &report) { fails += report.isEmpty() ? 100 : 1; });
            (void)QTest::qWaitFor([&] { return fails > 0 || handedOn; }, waitMs);
            return fails == 1 && !handedOn;
        }
        }
        return false;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(_server.listen());
        setFault(Fault::NotFound);
        _toasts = std::make_unique<QSignalSpy>(Platform::toast(), &ToastService::toastRequested);
    }
    void init()
    {
        _storage = std::make_unique<StorageFixture>();
        RequestLimits::setDeadlineScale(DEADLINE_SCALE);
        AppSettings::setSetting("siteFtp", _server.url("/content/"));
        AppSettings::setSetting("remoteUrl", _server.url("/10"));
        _server.clearRequests();
        _toasts->clear();
        ProcessIndicator::shared()->setVisible(false);
    }
    void cleanup()
    {
        URLCripto::cancel();
        QVERIFY(FileManager::waitForDeletions(5000));
        RequestLimits::setDeadlineScale(1);
        setFault(Fault::NotFound);
        _storage.reset();
    }

    void failurePathWithinDeadline_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        const QList<std::pair<Fault, const char *>> faults = {
            {Fault::Refuse, "refuse"},
            {Fault::Hang, "hang"},
            {Fault::Trickle, "trickle"},
            {Fault::NotFound, "404"},
            {Fault::ServerError, "500"},
            {Fault::Truncated, "truncated"},
            {Fault::Garbage, "garbage"},
            {Fault::Oversized, "oversized"},
            {Fault::Unannounced, "oversized without length"}};
        const QList<Kind> kinds = {Kind::Settings, Kind::Promotion, Kind::Text, Kind::Sound,
                                   Kind::Signing};
        for (Kind kind : kinds) {
            for (const auto &[fault, name] : faults)
                QTest::addRow("%s, %s", qPrintable(RequestLimits::name(kind)), name)
                    << int(kind) << int(fault);
        }
    }
    void failurePathWithinDeadline()
    {
        QFETCH(int, kind);
        QFETCH(int, fault);
        const Kind k = Kind(kind);
        const Fault f = Fault(fault);
        setFault(f);
        const int deadline = RequestLimits::deadlineMs(k);

        QElapsedTimer clock;
        clock.start();
        QVERIFY(runKind(k, deadline + MARGIN_MS));
        const qint64 elapsed = clock.elapsed();
        QVERIFY2(elapsed <= deadline + MARGIN_MS, qPrintable(QString::number(elapsed)));
        // A server that hangs or drips is cut off by the deadline, not sooner.
        if (f == Fault::Hang || f == Fault::Trickle)
            QVERIFY2(elapsed >= deadline - 20, qPrintable(QString::number(elapsed)));
        // Cut off at the cap, not by the deadline: the 300 MiB answer is never
        // taken in whole, and the learner does not wait for it. (Sixteen MiB
        // of sound take a while to stream in on a loaded machine.)
        if ((f == Fault::Oversized || f == Fault::Unannounced) && k != Kind::Sound)
            QVERIFY2(elapsed < deadline, qPrintable(QString::number(elapsed)));
        if (f == Fault::Oversized || f == Fault::Unannounced)
            QVERIFY2(_server.bodyBytesSent() < RequestLimits::sizeCap(k) + 16 * 1024 * 1024,
                     qPrintable(QString::number(_server.bodyBytesSent())));
    }

    // A 200 whose body is not a text or a sound: the same failure path, and
    // nothing is kept to be used for good.
    void wrongContentTakesTheFailurePath_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("fault");
        for (Kind kind : {Kind::Text, Kind::Sound}) {
            QTest::addRow("%s, 200 empty", qPrintable(RequestLimits::name(kind)))
                << int(kind) << int(Fault::Empty);
            QTest::addRow("%s, 200 an error page", qPrintable(RequestLimits::name(kind)))
                << int(kind) << int(Fault::WrongKind);
        }
    }
    void wrongContentTakesTheFailurePath()
    {
        QFETCH(int, kind);
        QFETCH(int, fault);
        setFault(Fault(fault));
        QVERIFY(runKind(Kind(kind), RequestLimits::deadlineMs(Kind(kind)) + MARGIN_MS));
        QVERIFY(_storage->files().isEmpty());
    }

    void refusedContentBaseEndsTheStart_data()
    {
        QTest::addColumn<QString>("base");
        QTest::addColumn<bool>("allowHttp");
        QTest::addRow("ftp") << "ftp://127.0.0.1/content/" << true;
        QTest::addRow("malformed") << "http//no host" << true;
        QTest::addRow("http while allowHttp is off") << QString() << false;
    }
    void refusedContentBaseEndsTheStart()
    {
        QFETCH(QString, base);
        QFETCH(bool, allowHttp);
        setFault(Fault::NotFound);
        if (!base.isEmpty())
            AppSettings::setSetting("siteFtp", base);
        AppSettings::setSetting("allowHttp", allowHttp);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(runKind(Kind::Settings, MARGIN_MS));
        QVERIFY(clock.elapsed() < MARGIN_MS);
        QCOMPARE(_server.requests().size(), 0);
    }

    void longSoundGetsMoreTime()
    {
        RequestLimits::setDeadlineScale(1);
        const int base = RequestLimits::deadlineMs(Kind::Sound);
        QCOMPARE(RequestLimits::deadlineMs(Kind::Sound, 100 * 1024), base);
        QVERIFY(RequestLimits::deadlineMs(Kind::Sound, 16 * 1024 * 1024) > base);
        // Other kinds keep their deadline whatever the size.
        QCOMPARE(RequestLimits::deadlineMs(Kind::Text, 16 * 1024 * 1024),
                 RequestLimits::deadlineMs(Kind::Text));
    }
};

QTEST_MAIN(TestFaults)
#include "tst_faults.moc"
