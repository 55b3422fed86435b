#include "AppMain.h"
#include "UiLog.h"

#include "Root.h"
#include "VembrikEnglish.h"
#include "appdata/AppSettings.h"
#include "platform/api/Platform.h"

#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QStandardPaths>

namespace {

// Development and tests can point the app elsewhere with a settings file.
void loadSettingsFile()
{
    QString path = qEnvironmentVariable("VEMBRIK_SETTINGS");
    if (path.isEmpty()) {
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                   .filePath(QStringLiteral("settings.json"));
        if (!QFileInfo::exists(path))
            return;
    }
    AppSettings::loadSettingsFile(path);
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
    parser.process(app);

    loadSettingsFile();
    if (parser.isSet(storage))
        AppSettings::setStorageRoot(parser.value(storage));
    Platform::installDefaults(AppSettings::storageRoot());

    VembrikEnglish::Options options;
    const QStringList wh = parser.value(size).split(QLatin1Char('x'));
    if (wh.size() == 2 && wh[0].toInt() > 0 && wh[1].toInt() > 0)
        options.windowSize = QSize(wh[0].toInt(), wh[1].toInt());

    VembrikEnglish entry(options);
    if (beforeRun)
        beforeRun(entry);
    if (!entry.run())
        return 1;
    qCInfo(lcApp) << "started, storage in" << AppSettings::storageRoot();
    return QGuiApplication::exec();
}
