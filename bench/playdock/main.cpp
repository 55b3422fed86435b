// Time from pressing play on a fresh page (nothing stored) to the word
// sound's first decoded audio, through a proxy adding 50 ms each way, against
// the floor: the signing exchange and the download as two round trips on one
// reused connection, plus the decoder's start on a stored file.
#include "ContentServer.h"
#include "DelayProxy.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "base/ContentPaths.h"
#include "net/FileManager.h"
#include "net/URLCripto.h"
#include "platform/fake/FakePlatform.h"
#include "view/fx/PlayDock.h"

#include <QAudioOutput>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QGuiApplication>
#include <QMediaPlayer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace {

constexpr int RUNS = 12;
constexpr int DELAY_MS = 50;

// Makes a half-second mono MP3 with ffmpeg and returns its bytes. An unreadable output file gives
// an empty array, which main treats as failure.
QByteArray tone(const QString &dir)
{
    const QString out = dir + QStringLiteral("/t.mp3");
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                                       "sine=frequency=880:duration=0.5", "-ac", "1", "-c:a",
                                       "libmp3lame", "-b:a", "48k", out});
    p.waitForFinished(20000);
    QFile f(out);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Takes the list by value, so sorting leaves the caller's run order alone. With an even count it
// picks the upper middle: 12 runs give index 6, the seventh smallest. An empty list gives 0.
double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.isEmpty() ? 0 : v.at(v.size() / 2);
}

// Runs the event loop until done() holds, checking every millisecond: the test
// library's waits sleep 10 ms at a time, which would count in every figure.
bool spinUntil(const std::function<bool()> &done, int timeoutMs)
{
    QElapsedTimer elapsed;
    elapsed.start();
    QEventLoop loop;
    QTimer poll;
    poll.setTimerType(Qt::PreciseTimer);
    poll.setInterval(1);
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (done() || elapsed.elapsed() > timeoutMs)
            loop.quit();
    });
    // A condition that already holds skips the loop, since nothing else would need to wake it.
    if (!done()) {
        poll.start();
        loop.exec();
    }
    // Asked again because the loop also ends on timeout; the answer is then false unless the
    // condition has come true meanwhile.
    return done();
}

// False on a timeout as well as on a network error. The reply stays the caller's to delete.
bool waitReply(QNetworkReply *reply)
{
    return spinUntil([reply] { return reply->isFinished(); }, 10000) &&
           reply->error() == QNetworkReply::NoError;
}

// The proxy's own thread, stopped (the proxy deleted there) on every way out.
struct ProxyThread
{
    QThread thread;
    DelayProxy *proxy = nullptr;

    ~ProxyThread()
    {
        // The blocking call needs the thread's event loop still running, so the proxy is deleted
        // before quit(). In the other order the call would wait for a loop that has ended. A null
        // proxy means there is nothing to delete.
        if (proxy)
            QMetaObject::invokeMethod(
                proxy, [p = proxy] { delete p; }, Qt::BlockingQueuedConnection);
        thread.quit();
        thread.wait();
    }
};

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    FakePlatform::install();

    QTemporaryDir content;
    const QByteArray mp3 = tone(content.path());
    if (mp3.isEmpty()) {
        std::fprintf(stderr, "bench-dock: ffmpeg could not make the tone\n");
        return 1;
    }
    // Every run gets its own word index and file with the same bytes, so the runs differ in path
    // but not in download size.
    for (int i = 0; i < RUNS; ++i) {
        const QString path = content.filePath(ContentPaths::wordSoundPath(i));
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(mp3) != mp3.size())
            return 1;
    }

    // Borrows a free port from the system and releases it for the content server. The number is
    // needed this early because the proxy must know its upstream, while the server's public base
    // in turn needs the proxy's port.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost);
    const quint16 serverPort = probe.serverPort();
    probe.close();
    // On its own thread: the dock's and the floor's work must not hold its timers.
    ProxyThread proxyThread;
    proxyThread.thread.start();
    proxyThread.proxy = new DelayProxy(serverPort, DELAY_MS);
    // Moved before listen(), so that the listening socket is set up on the thread that will serve
    // it. The proxy has no parent, which moveToThread requires.
    proxyThread.proxy->moveToThread(&proxyThread.thread);
    bool listening = false;
    // Blocking makes the result and the bound port available here before the base address is built
    // from them.
    QMetaObject::invokeMethod(
        proxyThread.proxy, [&] { listening = proxyThread.proxy->listen(); },
        Qt::BlockingQueuedConnection);
    if (!listening)
        return 1;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(proxyThread.proxy->port());
    QString error;
    // The server listens on its own port but names the proxy's address as its public base, so
    // addresses built from that base pass through the delay too.
    const auto config = ServerConfig::fromArguments({"server", "--root", content.path(), "--listen",
                                                     QStringLiteral("127.0.0.1:%1").arg(serverPort),
                                                     "--public-base", base + "/content/", "--dev"},
                                                    &error);
    if (!config)
        return 1;
    ContentServer server(*config);
    ServerRoutes::install(server);
    if (!server.start(&error)) {
        std::fprintf(stderr, "bench-dock: %s\n", qPrintable(error));
        return 1;
    }
    AppSettings::setSetting("siteFtp", base + "/content/");
    AppSettings::setSetting("remoteUrl", base + "/10");

    // The dock: a fresh storage each run.
    QList<double> dockMs;
    for (int i = 0; i < RUNS; ++i) {
        QTemporaryDir storage;
        // The storage root changes first, then the saved data is closed and opened again, then the
        // folders are made, so that each run works on its new directory. The directory is declared
        // before the dock and therefore outlives it.
        AppSettings::setStorageRoot(storage.path());
        LocalSaveData::close();
        LocalSaveData::init();
        FileManager::createFolders();
        PlayDock dock;
        dock.show();
        dock.setCurrentIdxWord(i);
        bool audible = false;
        // Connected before the press, so the signal cannot come before there is a listener.
        QObject::connect(&dock, &PlayDock::wordSoundAudible, [&] { audible = true; });
        QElapsedTimer t;
        t.start();
        dock.pressPlay();
        if (!spinUntil([&] { return audible; }, 15000)) {
            std::fprintf(stderr, "bench-dock: run %d never played\n", i);
            return 1;
        }
        // Read before terminate() and the pause below, which keeps the teardown out of the figure.
        dockMs << double(t.nsecsElapsed()) / 1e6;
        dock.terminate();
        QTest::qWait(50);
    }

    // The floor's network part: one connection, warmed up, then the exchange
    // and the download back to back.
    QList<double> netMs;
    QNetworkAccessManager net;
    {
        QNetworkReply *warm = net.get(QNetworkRequest(QUrl(base + "/content/word/none")));
        // Only completion matters here, not success: an error reply also leaves a connection open
        // for reuse, so waitReply would be too strict.
        if (!spinUntil([warm] { return warm->isFinished(); }, 10000))
            return 1;
        warm->deleteLater();
    }
    for (int i = 0; i < RUNS; ++i) {
        QElapsedTimer t;
        t.start();
        QNetworkRequest post(QUrl(base + "/10"));
        post.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        // The path is encoded by two calls in turn and then percent-encoded, as form data must be;
        // the answer is undone in reverse, decrypt first and SimpleDecrypt second.
        QNetworkReply *sign = net.post(
            post, "data=" + QUrl::toPercentEncoding(QString::fromLatin1(URLCripto::encrypt(
                                URLCripto::SimpleEncrypt(ContentPaths::wordSoundPath(i))))));
        if (!waitReply(sign))
            return 1;
        const auto plain = URLCripto::decrypt(sign->readAll().trimmed());
        sign->deleteLater();
        if (!plain)
            return 1;
        // The download can start only now, as its address comes out of the first reply. Each
        // exchange crosses the proxy both ways, at least 2 x 50 ms, so the pair takes about 200 ms
        // or more.
        QNetworkReply *file = net.get(QNetworkRequest(QUrl(URLCripto::SimpleDecrypt(*plain))));
        if (!waitReply(file))
            return 1;
        file->deleteLater();
        netMs << double(t.nsecsElapsed()) / 1e6;
    }

    // The floor's decoder part: a stored file to its first audio.
    QList<double> decodeMs;
    const QString local = content.filePath(ContentPaths::wordSoundPath(0));
    for (int i = 0; i < RUNS; ++i) {
        QMediaPlayer player;
        QAudioOutput output;
        player.setAudioOutput(&output);
        bool audible = false;
        // A position above 0 stands for the first audio. The flag latches, so a later report of 0
        // cannot clear it.
        QObject::connect(&player, &QMediaPlayer::positionChanged,
                         [&](qint64 p) { audible = audible || p > 0; });
        QElapsedTimer t;
        t.start();
        player.setSource(QUrl::fromLocalFile(local));
        player.play();
        if (!spinUntil([&] { return audible; }, 15000))
            return 1;
        decodeMs << double(t.nsecsElapsed()) / 1e6;
        player.stop();
    }

    const double dock = median(dockMs);
    // Adds the two medians, since the network and decoder parts are timed in separate loops. For
    // instance, 210 + 40 ms makes a floor of 250, and a dock median of 300 prints a ratio of 1.20.
    const double floor = median(netMs) + median(decodeMs);
    std::printf("play to first word audio, %d ms each way, median of %d runs\n", DELAY_MS, RUNS);
    std::printf("  dock (fresh storage):        %8.1f ms\n", dock);
    std::printf("  floor network (2 RTT, warm): %8.1f ms\n", median(netMs));
    std::printf("  floor decoder start:         %8.1f ms\n", median(decodeMs));
    std::printf("  ratio dock / floor:          %8.2f\n", dock / floor);
    return 0;
}
