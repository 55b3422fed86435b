#include "ContentServer.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"

#include <QCoreApplication>
#include <cstdio>

#include <sys/resource.h>

int main(int argc, char *argv[])
{
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-ddThh:mm:ss.zzz} %{if-warning}warning "
                                      "%{endif}%{if-critical}error %{endif}%{message}"));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vembrik-server"));

    QString error;
    QString help;
    auto config = ServerConfig::fromArguments(QCoreApplication::arguments(), &error, &help);
    if (!config) {
        if (!help.isEmpty()) {
            std::fputs(qPrintable(help), stdout);
            return 0;
        }
        std::fprintf(stderr, "vembrik-server: %s\n(see --help)\n", qPrintable(error));
        return 2;
    }
    // Every descriptor the system allows, and connections kept well below that,
    // so that running out shows as a refused client, not a failing accept.
    struct rlimit files;
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur < files.rlim_max) {
        files.rlim_cur = files.rlim_max;
        (void)::setrlimit(RLIMIT_NOFILE, &files);
    }
    if (::getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur != RLIM_INFINITY) {
        const rlim_t spare = 64;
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
        std::fprintf(stderr, "vembrik-server: %s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}
