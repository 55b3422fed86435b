/*
 * Starts the app: settings first, then saved data, then the QML interface, and runs the event loop
 * until exit.
 */
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"

#include <QDir>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlApplicationEngine>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(lcApp, "vembrik.app")

namespace {

// Development and tests can point the app elsewhere with a settings file.
void loadSettingsFile()
{
    QString path = qEnvironmentVariable("VEMBRIK_SETTINGS");
    if (path.isEmpty()) {
        path = QDir(QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation))
                   .filePath(QStringLiteral("settings.json"));
        // Only the default file may be absent without notice; a path from the environment is
        // passed on unchecked.
        if (!QFileInfo::exists(path))
            return;
    }
    AppSettings::loadSettingsFile(path);
}

} // namespace

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    // The names must be set before loadSettingsFile, because Qt builds the AppConfigLocation
    // folder from them.
    QGuiApplication::setOrganizationName(QStringLiteral("Plendix"));
    QGuiApplication::setApplicationName(QStringLiteral("Vembrik"));
    QGuiApplication::setApplicationVersion(QStringLiteral(VEMBRIK_APP_VERSION));

    loadSettingsFile();
    LocalSaveData::init();

    QQmlApplicationEngine engine;
    // Queued because load can fail before exec runs, and an exit call made then has no effect.
    // Delivered once the loop is running, it ends the process with code 1.
    QObject::connect(
        &engine, &QQmlApplicationEngine::objectCreationFailed, &app,
        [] { QCoreApplication::exit(1); }, Qt::QueuedConnection);
    engine.load(QUrl(QStringLiteral("qrc:/Vembrik/qml/Main.qml")));
    qCInfo(lcApp) << "started, storage in" << AppSettings::storageRoot();
    return QGuiApplication::exec();
}
