/*
 * Turns the settings text into one of three start outcomes. An unusable text is sorted out first,
 * so the platform's version must be present as a string even when no update is forced.
 */
#include "manager/RemoteSettingsCheck.h"

#include "utils/NumberFormat.h"

#include <QJsonDocument>
#include <QJsonObject>

RemoteSettingsCheck::Outcome RemoteSettingsCheck::decide(const QString &text, bool isIOS,
                                                         const QString &appVersion)
{
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8());
    if (!doc.isObject())
        return LoadError;
    const QJsonObject obj = doc.object();
    const QJsonValue remote =
        obj.value(isIOS ? QLatin1String("version_ios") : QLatin1String("version_and"));
    if (!remote.isString())
        return LoadError;
    // Only the text "true" makes the update compulsory; a JSON true does not.
    const QJsonValue force = obj.value(QLatin1String("isForceUpdate"));
    const bool compulsory = force.isString() && force.toString() == QLatin1String("true");
    // With a forced update, app 1.2.10 against remote 1.3.0 gives ForceUpdate; an equal or newer
    // app version proceeds.
    if (compulsory && NumberFormat::compareVersions(appVersion, remote.toString()) < 0)
        return ForceUpdate;
    return Proceed;
}
