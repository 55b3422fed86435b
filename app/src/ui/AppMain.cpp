/*
 * Takes the desktop program from its command line to the event loop. Settings and storage folder
 * are settled first, then the window size, then the claim to be the one instance on that folder;
 * only after that are the platform backends installed and the entry object built. Each check that
 * fails returns an exit code before the later steps begin. The helper objects are locals of run(),
 * so they live until the event loop has ended.
 */
#include "AppMain.h"
#include "UiLog.h"

#include "DesignSpace.h"
#include "Root.h"
#include "SingleInstanceGuard.h"
#include "TerminationSignals.h"
#include "VembrikEnglish.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "base/DurableWriter.h"
#include "platform/api/Platform.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTemporaryFile>
#include <QWindow>

#include <cstdio>

namespace {

// Development and tests can point the app elsewhere with a settings file.
void loadSettingsFile()
{
    // A path from the environment is loaded without an existence check; only the default
    // settings.json may be absent without further notice.
    QString path = qEnvironmentVariable("VEMBRIK_SETTINGS");
    if (path.isEmpty()) {
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                   .filePath(QStringLiteral("settings.json"));
        if (!QFileInfo::exists(path))
            return;
    }
    AppSettings::loadSettingsFile(path);
}

// A refused command line: said on stderr, ended with EXIT_USAGE.
int refuse(const QString &message)
{
    std::fprintf(stderr, "vembrik: %s\n", qPrintable(message));
    return AppMain::EXIT_USAGE;
}

// The window size of --size, or an empty size when the text is not one.
QSize parseSize(const QString &text)
{
    // Five digits a side keep toInt() far from overflow. "405x720" gives 405 by 720, while
    // "100x720" matches the pattern but comes back empty because 100 is below MIN_WINDOW_SIDE.
    static const QRegularExpression pattern(QStringLiteral("^(\\d{1,5})x(\\d{1,5})$"));
    const QRegularExpressionMatch m = pattern.match(text);
    if (!m.hasMatch())
        return {};
    const QSize size(m.captured(1).toInt(), m.captured(2).toInt());
    const auto fits = [](int side) {
        return side >= AppMain::MIN_WINDOW_SIDE && side <= AppMain::MAX_WINDOW_SIDE;
    };
    return fits(size.width()) && fits(size.height()) ? size : QSize();
}

// Whether the storage folder exists (or can be made) and takes a new file.
bool storageWritable(const QString &folder, QString *why)
{
    if (!QDir().mkpath(folder)) {
        *why = QStringLiteral("the folder cannot be made");
        return false;
    }
    // Creating a real file tests the folder itself rather than its permission flags; the probe
    // removes its file when it goes out of scope.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".write-check-XXXXXX")));
    if (!probe.open()) {
        *why = probe.errorString();
        return false;
    }
    return true;
}

void bringToFront(VembrikEnglish &entry)
{
    // The activation signal is connected before entry.run(), so a missing engine is simply passed
    // over.
    if (!entry.engine())
        return;
    for (QObject *object : entry.engine()->rootObjects()) {
        if (auto *window = qobject_cast<QWindow *>(object)) {
            // Shown first, since a hidden window can be neither raised nor activated.
            window->show();
            window->raise();
            window->requestActivate();
        }
    }
}

} // namespace

int AppMain::run(int argc, char *argv[], const std::function<void(VembrikEnglish &)> &beforeRun)
{
    // The dictionary's web view shares the scene's GL context; it must be
    // asked for before the application exists, though the web engine itself
    // is loaded only when the page first opens.
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QGuiApplication app(argc, argv);
    QGuiApplication::setOrganizationName(QStringLiteral("Plendix"));
    QGuiApplication::setApplicationName(QStringLiteral("Vembrik"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VEMBRIK_APP_VERSION));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Vembrik English, the desktop build."));
    parser.addHelpOption();
    parser.addVersionOption();
    QCommandLineOption storage(
        QStringLiteral("storage"),
        QStringLiteral("Private storage folder (default: the app data folder)."),
        QStringLiteral("dir"));
    QCommandLineOption size(QStringLiteral("size"), QStringLiteral("Window size, e.g. 405x720."),
                            QStringLiteral("WxH"), QStringLiteral("405x720"));
    parser.addOption(storage);
    parser.addOption(size);
    // Ends the program here for --help, --version or an unknown option, before any settings or
    // storage are touched.
    parser.process(app);

    loadSettingsFile();
    // Comes after the settings file, so the folder on the command line has the last word.
    if (parser.isSet(storage))
        AppSettings::setStorageRoot(parser.value(storage));
    const QString storageRoot = AppSettings::storageRoot();
    QString why;
    if (!storageWritable(storageRoot, &why))
        return refuse(
            QStringLiteral("cannot write to the storage folder %1: %2").arg(storageRoot, why));

    VembrikEnglish::Options options;
    // The option's default, 405x720, goes through the same parser, so the size is checked whether
    // or not it was given.
    options.windowSize = parseSize(parser.value(size));
    if (options.windowSize.isEmpty())
        return refuse(QStringLiteral("--size takes WIDTHxHEIGHT in pixels, each side from %1 to "
                                     "%2, e.g. 405x720; got \"%3\"")
                          .arg(MIN_WINDOW_SIDE)
                          .arg(MAX_WINDOW_SIDE)
                          .arg(parser.value(size)));
    // Only a start without --size may be fitted to a phone screen; an explicit 405x720 is kept as
    // asked.
    if (!parser.isSet(size)) {
        if (const QScreen *screen = QGuiApplication::primaryScreen())
            options.windowSize =
                DesignSpace::startWindow(screen->availableSize(), options.windowSize);
    }
    qCInfo(lcApp) << "window" << options.windowSize;

    // The claim is tied to the storage folder and made before the backends and entry object exist,
    // so a second start leaves without building them. The program's own name is cut from the
    // arguments handed over.
    SingleInstanceGuard guard(storageRoot);
    switch (guard.claim(QCoreApplication::arguments().mid(1))) {
    case SingleInstanceGuard::Outcome::First:
        break;
    case SingleInstanceGuard::Outcome::HandedOver:
        std::fprintf(stderr, "vembrik: already running on %s; brought it to the front\n",
                     qPrintable(storageRoot));
        return 0;
    case SingleInstanceGuard::Outcome::Unanswered:
        return refuse(
            QStringLiteral("another Vembrik holds %1 and does not answer").arg(storageRoot));
    }
    Platform::installDefaults(storageRoot);

    VembrikEnglish entry(options);
    QObject::connect(&guard, &SingleInstanceGuard::activationRequested, &entry,
                     [&entry](const QStringList &arguments) {
                         qCInfo(lcApp) << "a second start asked for this app" << arguments;
                         bringToFront(entry);
                     });
    TerminationSignals signals_;
    // Quitting through the event loop lets the aboutToQuit handlers run, which a plain end by
    // signal would skip.
    QObject::connect(&signals_, &TerminationSignals::received, &app, [](int signal) {
        qCInfo(lcApp) << "signal" << signal << "- quitting";
        QCoreApplication::quit();
    });
    // List changes made in place reach the disk with the next write; this is the last.
    // Downloads being written finish too, rather than leave a temporary behind.
    QObject::connect(&app, &QCoreApplication::aboutToQuit, [] {
        LocalSaveData::flush();
        DurableWriter::waitForAll();
    });
    // The entry object exists but has not started, so the other program can connect before
    // anything happens.
    if (beforeRun)
        beforeRun(entry);
    // A failed start returns 1, distinct from EXIT_USAGE, and never enters the event loop.
    if (!entry.run())
        return 1;
    qCInfo(lcApp) << "started, storage in" << storageRoot;
    return QGuiApplication::exec();
}
