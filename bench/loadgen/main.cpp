// A load generator for the content server: many keep-alive connections on
// loopback for a fixed time, one request in flight on each; prints one line
// of requests per second and latency percentiles.

#include "LoadWorker.h"
#include "SignedTargets.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>

#include <sys/resource.h>

namespace {

// Descriptors beyond the connections: Qt's own, the items file, stdio.
constexpr rlim_t SPARE_DESCRIPTORS = 64;

// Raises the descriptor limit as far as the hard limit allows; false when
// even that is too low for the connections, with what to do in error.
bool enoughDescriptors(int connections, QString *error)
{
    struct rlimit files;
    if (::getrlimit(RLIMIT_NOFILE, &files) != 0)
        return true; // nothing known: let connecting say
    const rlim_t needed = rlim_t(connections) + SPARE_DESCRIPTORS;
    if (files.rlim_cur != RLIM_INFINITY && files.rlim_cur < needed) {
        // Only the soft limit is raised. For 2000 connections needed is 2064: a soft limit of 1024
        // under a hard one of 4096 becomes 2064, while a hard limit of 1500 gives 1500 and the
        // check below fails. Reading the limit back lets the real value decide even when setrlimit
        // was refused.
        files.rlim_cur =
            files.rlim_max == RLIM_INFINITY ? needed : std::min(needed, files.rlim_max);
        (void)::setrlimit(RLIMIT_NOFILE, &files);
        (void)::getrlimit(RLIMIT_NOFILE, &files);
    }
    if (files.rlim_cur == RLIM_INFINITY || files.rlim_cur >= needed)
        return true;
    *error = QStringLiteral("%1 connections need about %2 file descriptors, and this system "
                            "allows the process %3 (hard limit %4): raise it (ulimit -Hn as "
                            "root, LimitNOFILE, /etc/security/limits.conf) or use fewer "
                            "connections")
                 .arg(connections)
                 .arg(qulonglong(needed))
                 .arg(qulonglong(files.rlim_cur))
                 .arg(qulonglong(files.rlim_max));
    return false;
}

QStringList readLines(const QString &path)
{
    // A file that cannot be opened gives the same empty list as an empty one; main rejects both.
    QFile f(path);
    QStringList lines;
    if (f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        for (const QByteArray &line : f.readAll().split('\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(QString::fromUtf8(line.trimmed()));
        }
    }
    return lines;
}

double percentileMs(const std::vector<quint32> &sorted, double p)
{
    if (sorted.empty())
        return 0;
    // Expects ascending microseconds. For 200 samples and p 0.99 the index is 198; the min keeps p
    // = 1 inside the vector.
    const size_t i = std::min(sorted.size() - 1, size_t(p * double(sorted.size())));
    return sorted[i] / 1000.0;
}

} // namespace

// Checks the options, then either prints signed targets or runs the load: workers in their own
// threads count themselves out through running, and their results are merged after the threads
// have ended. Returns 2 for unusable options or too few descriptors, 1 for a run that failed.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Loads the content server. Modes: sign (POST /10, a fresh body each time), get (GET "
        "each target of --items in turn), targets (print signed targets for the paths of "
        "--items)."));
    p.addHelpOption();
    const QCommandLineOption mode(u"mode"_qs, u"sign, get or targets."_qs, u"mode"_qs);
    const QCommandLineOption port(u"port"_qs, u"Port on 127.0.0.1."_qs, u"port"_qs);
    const QCommandLineOption items(u"items"_qs, u"File: one sound path or target a line."_qs,
                                   u"file"_qs);
    const QCommandLineOption connections(u"connections"_qs, u"Connections (64)."_qs, u"n"_qs,
                                         u"64"_qs);
    const QCommandLineOption threads(u"threads"_qs, u"Client threads (4)."_qs, u"n"_qs, u"4"_qs);
    const QCommandLineOption duration(u"duration"_qs, u"Measured seconds (10)."_qs, u"s"_qs,
                                      u"10"_qs);
    const QCommandLineOption warmup(u"warmup"_qs, u"Unmeasured seconds first (1)."_qs, u"s"_qs,
                                    u"1"_qs);
    const QCommandLineOption label(u"label"_qs, u"Name of the run in the output."_qs, u"text"_qs,
                                   u"run"_qs);
    const QCommandLineOption sources(
        u"sources"_qs, u"Client addresses, 127.0.0.1 up, the connections spread over them (1)."_qs,
        u"n"_qs, u"1"_qs);
    p.addOptions({mode, port, items, connections, threads, duration, warmup, label, sources});
    p.process(app);

    // The exchange's settings, from the environment as the server takes them.
    const QString key = qEnvironmentVariable("VEMBRIK_CIPHER_KEY", u"Vb1kD3v8"_qs);
    const QStringList list = readLines(p.value(items));
    const quint16 serverPort = quint16(p.value(port).toUInt());
    if (list.isEmpty() || serverPort == 0) {
        std::fprintf(stderr, "vembrik-loadgen: need --port and a non-empty --items file\n");
        return 2;
    }

    // Handled before any worker thread exists; prints one target a line, the form --items takes in
    // get mode. The shifts 3 and 5 match the defaults in LoadWorker::Settings.
    if (p.value(mode) == u"targets"_qs) {
        QString error;
        const QStringList targets = SignedTargets::fetch(serverPort, list, key, 3, 5, &error);
        if (targets.isEmpty()) {
            std::fprintf(stderr, "vembrik-loadgen: %s\n", qPrintable(error));
            return 1;
        }
        for (const QString &t : targets)
            std::printf("%s\n", qPrintable(t));
        return 0;
    }
    if (p.value(mode) != u"sign"_qs && p.value(mode) != u"get"_qs) {
        std::fprintf(stderr, "vembrik-loadgen: --mode sign, get or targets\n");
        return 2;
    }

    const int threadCount = qMax(1, p.value(threads).toInt());
    // At least one connection a thread: a worker with none would never emit finished, and the run
    // would end at the last-resort timer.
    const int total = qMax(threadCount, p.value(connections).toInt());
    if (QString error; !enoughDescriptors(total, &error)) {
        std::fprintf(stderr, "vembrik-loadgen: %s\n", qPrintable(error));
        return 2;
    }
    // The floor also keeps the divisions by seconds below away from zero.
    const double seconds = qMax(0.5, p.value(duration).toDouble());
    // One clock reading for all workers, so that they share the same window: with the defaults,
    // measuring starts 1 s after this and ends at 11 s.
    const auto start = LoadWorker::Clock::now();
    LoadWorker::Settings s;
    s.port = serverPort;
    s.sign = p.value(mode) == u"sign"_qs;
    s.items = list;
    s.key = key;
    s.sources = qBound(1, p.value(sources).toInt(), 250);
    s.measureFrom = start + std::chrono::milliseconds(qint64(p.value(warmup).toDouble() * 1000));
    s.until = s.measureFrom + std::chrono::milliseconds(qint64(seconds * 1000));

    QList<QThread *> pool;
    QList<LoadWorker *> workers;
    int running = threadCount;
    int first = 0;
    for (int t = 0; t < threadCount; ++t) {
        LoadWorker::Settings mine = s;
        // The remainder goes to the first threads: 10 connections over 4 threads give 3, 3, 2 and
        // 2, with firstConnection 0, 3, 6 and 8.
        mine.connections = total / threadCount + (t < total % threadCount ? 1 : 0);
        mine.firstConnection = first;
        first += mine.connections;
        auto *thread = new QThread;
        // No parent, as moveToThread refuses an object that has one. start is invoked through the
        // thread's started signal so that the sockets and timers it makes belong to that thread.
        auto *worker = new LoadWorker(mine);
        worker->moveToThread(thread);
        QObject::connect(thread, &QThread::started, worker, &LoadWorker::start);
        // With app as the context the lambda runs in the main thread, so running needs no lock.
        QObject::connect(worker, &LoadWorker::finished, &app, [&running]() {
            if (--running == 0)
                QCoreApplication::quit();
        });
        pool.append(thread);
        workers.append(worker);
        thread->start();
    }
    // The workers end on their own after the grace; this is the last resort.
    QTimer::singleShot(std::chrono::duration_cast<std::chrono::milliseconds>(
                           s.until - LoadWorker::Clock::now() +
                           std::chrono::milliseconds(LoadWorker::GRACE_MS) +
                           std::chrono::seconds(10)),
                       &app, []() {
                           std::fprintf(stderr, "vembrik-loadgen: connections did not finish\n");
                           QCoreApplication::exit(1);
                       });
    // quit gives 0, the last-resort timer 1; in the second case no figures are printed.
    if (app.exec() != 0)
        return 1;

    std::vector<quint32> all;
    quint64 errors = 0;
    quint64 bytes = 0;
    quint64 reopened = 0;
    quint64 unfinished = 0;
    for (int t = 0; t < threadCount; ++t) {
        // The results are read without a lock, so the thread must have ended first. That also
        // allows the worker to be deleted from here.
        pool[t]->quit();
        pool[t]->wait();
        const auto &r = workers[t]->result();
        all.insert(all.end(), r.latenciesUs.begin(), r.latenciesUs.end());
        errors += r.errors;
        bytes += r.bytes;
        reopened += r.reopened;
        unfinished += r.unfinished;
        delete workers[t];
        delete pool[t];
    }
    // percentileMs needs the order, and the samples are merged first because percentiles of single
    // workers cannot be averaged into one for the run.
    std::sort(all.begin(), all.end());
    // The request count covers measured 200 answers, those arriving in the grace included, while
    // the divisor stays the measured duration asked for: 50,000 over 10 s print as 5000 rps. The
    // megabytes are answer bodies without headers.
    std::printf("label=%s requests=%zu errors=%llu reopened=%llu unfinished=%llu rps=%.0f "
                "p50_ms=%.3f p99_ms=%.3f mbytes_per_s=%.1f connections=%d seconds=%.1f\n",
                qPrintable(p.value(label)), all.size(), static_cast<unsigned long long>(errors),
                static_cast<unsigned long long>(reopened),
                static_cast<unsigned long long>(unfinished), double(all.size()) / seconds,
                percentileMs(all, 0.50), percentileMs(all, 0.99), double(bytes) / seconds / 1e6,
                total, seconds);
    return 0;
}
