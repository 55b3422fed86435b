// A start of the app up to its first-run writes, in a process of its own, that
// a test stops dead at one exact write: after the nth store write ("write n")
// or just before the nth temporary is renamed into place ("rename n").
#include "Root.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "base/DurableFile.h"
#include "platform/fake/FakePlatform.h"

#include <QGuiApplication>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <storage> [write|rename <n>]\n", argv[0]);
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QString storage = QString::fromLocal8Bit(argv[1]);
    const bool hooked = argc >= 4;
    const QByteArray where = hooked ? QByteArray(argv[2]) : QByteArray();
    const int stopAt = hooked ? std::atoi(argv[3]) : 0;

    FakePlatform::install();
    AppSettings::setStorageRoot(storage);
    // Nothing here may reach a network; the start only has to get that far.
    AppSettings::setSetting("siteFtp", QStringLiteral("http://127.0.0.1:9/content/"));

    static int count = 0;
    static int stop = 0;
    stop = stopAt;
    auto kill = [] {
        if (++count == stop)
            std::raise(SIGKILL);
    };
    if (where == "write")
        LocalSaveData::setWriteHook(kill);
    else if (where == "rename")
        DurableFile::setBeforeRenameHook([kill](const QString &) { kill(); });

    // As the entry object does: the store first, then Root's start.
    LocalSaveData::init();
    Root root(nullptr);
    root.start(nullptr, {});
    std::printf("%d\n", count);
    return 0;
}
