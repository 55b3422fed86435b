#include "platform/desktop/DesktopDeviceInfoService.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSysInfo>

QString DesktopDeviceInfoService::manufacturer() const
{
#ifdef Q_OS_MACOS
    // The app tells Macs by "Mac" in this text; the product name says "macOS".
    return QStringLiteral("Apple Mac (%1)").arg(QSysInfo::prettyProductName());
#else
    return QSysInfo::prettyProductName();
#endif
}

QSize DesktopDeviceInfoService::fullScreenSize() const
{
    if (!qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        return {};
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->size() : QSize();
}

QString DesktopDeviceInfoService::appVersion() const
{
    return QStringLiteral(VEMBRIK_APP_VERSION);
}
