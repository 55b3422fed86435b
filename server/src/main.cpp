/*
 * Turns the command line into a configuration, then either prints help, runs a one-off check of a
 * URL, or starts the content server and stays in the event loop until a signal ends it. The
 * connection limit is fitted to the descriptor limit before the server is built from the
 * configuration. Signals reach the loop through a pipe, because a handler may do very little
 * itself.
 */
#include "ContentServer.h"
#include "ServerCheck.h"
#include "ServerConfig.h"
#include "ServerLog.h"
#include "ServerRoutes.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <cstdio>

#include <csignal>
#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// Global because a signal handler is given no context; the read end is watched by the event loop,
// the write end used by the handler.
int quitPipe[2] = {-1, -1};

void onQuitSignal(int)
{
    // write is among the few calls allowed in a signal handler. Its result is dropped: if the
    // nonblocking pipe is full, a wake-up is already waiting.
    const char byte = 1;
    (void)!::write(quitPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the log's last lines are written.
void quitOnSignals(QCoreApplication *app)
{
    // Without a pipe the handlers are not installed, and both signals keep the action they had.
    if (::pipe2(quitPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto *notifier = new QSocketNotifier(quitPipe[0], QSocketNotifier::Read, app);
    QObject::connect(notifier, &QSocketNotifier::activated, app, &QCoreApplication::quit);
    struct sigaction sa = {};
    sa.sa_handler = onQuitSignal;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
}

} // namespace

int main(int argc, char *argv[])
{
    ServerLog::install();
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vembrik-server"));

    QString error;
    QString help;
    // An empty result means either help was asked for (exit code 0) or the arguments were wrong
    // (exit code 2).
    auto config = ServerConfig::fromArguments(QCoreApplication::arguments(), &error, &help);
    if (!config) {
        if (!help.isEmpty()) {
            std::fputs(qPrintable(help), stdout);
            return 0;
        }
        std::fprintf(stderr, "vembrik-server: %s\n(see --help)\n", qPrintable(error));
        return 2;
    }
    // Check mode ends here without opening a server, and the verdict's number becomes the exit
    // code.
    if (config->checkUrl.isValid()) {
        ServerCheck check(*config);
        const ServerCheck::Result r = check.run(config->checkUrl);
        std::fprintf(r.verdict == ServerCheck::Verdict::Works ? stdout : stderr,
                     "vembrik-server: %s\n", qPrintable(r.message));
        return int(r.verdict);
    }
    for (const QString &w : std::as_const(config->warnings))
        qCWarning(lcServer).noquote() << w;
    if (config->dev) {
        QStringList used;
        if (config->cipherKey == ServerConfig::DEV_CIPHER_KEY)
            used << QStringLiteral("the development cipher key");
        if (config->linkSecretFromDev)
            used << QStringLiteral("the development link secret");
        qCWarning(lcServer).noquote()
            << "development mode (--dev), never for a server others reach:"
            << (used.isEmpty() ? QStringLiteral("weak secrets and partial trees are accepted")
                               : used.join(QStringLiteral(" and ")) +
                                     QStringLiteral(" in use, and anyone who has read the "
                                                    "source can forge sound links"));
    }
    // Every descriptor the system allows, and connections kept well below that,
    // so that running out shows as a refused client, not a failing accept.
    struct rlimit files;
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        (void)::setrlimit(RLIMIT_NOFILE, &files);
    }
    // Read again, because raising the limit may have been refused.
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const rlim_t spare = 64;
        // A limit of 1024 leaves 960 for connections. At 128 or below half is used, so 100 gives
        // 50 and the subtraction cannot wrap below zero.
        const rlim_t room =
            files.rlim_cur > 2 * spare ? files.rlim_cur - spare : files.rlim_cur / 2;
        if (rlim_t(config->maxConnections) > room) {
            config->maxConnections = int(room);
            std::fprintf(stderr, "vembrik-server: at most %d connections (descriptor limit)\n",
                         config->maxConnections);
        }
    }
    ContentServer server(*config);
    ServerRoutes::install(server);
    if (!server.start(&error)) {
        ServerLog::flush();
        std::fprintf(stderr, "vembrik-server: %s\n", qPrintable(error));
        return 1;
    }
    quitOnSignals(&app);
    const int code = app.exec();
    ServerLog::flush();
    return code;
}
