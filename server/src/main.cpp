#include "ContentServer.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"

#include <QCoreApplication>
#include <cstdio>

int main(int argc, char *argv[])
{
    qSetMessagePattern(QStringLiteral("%{time yyyy-MM-ddThh:mm:ss.zzz} %{if-warning}warning "
                                      "%{endif}%{if-critical}error %{endif}%{message}"));
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("vembrik-server"));

    QString error;
    QString help;
    const auto config = ServerConfig::fromArguments(QCoreApplication::arguments(), &error, &help);
    if (!config) {
        if (!help.isEmpty()) {
            std::fputs(qPrintable(help), stdout);
            return 0;
        }
        std::fprintf(stderr, "vembrik-server: %s\n(see --help)\n", qPrintable(error));
        return 2;
    }
    ContentServer server(*config);
    ServerRoutes::install(server);
    if (!server.start(&error)) {
        std::fprintf(stderr, "vembrik-server: %s\n", qPrintable(error));
        return 1;
    }
    return app.exec();
}
