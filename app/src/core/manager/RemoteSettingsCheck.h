#pragma once

#include <QString>

// What the remote settings file decides at start.
class RemoteSettingsCheck
{
public:
    enum Outcome {
        Proceed,     // show the navigator
        ForceUpdate, // a newer version is compulsory
        LoadError    // treated like a failed load: the network-error dialog
    };

    static inline const QString PATH = QStringLiteral("settings/settings.json");

    // The file's text, the platform and the app's own version. Versions are
    // compared part by part as numbers (1.2.10 is older than 1.3.0). A text
    // that is not a JSON object, or lacks the platform's version member, is a
    // load error, so start-up never stops on the splash for good.
    static Outcome decide(const QString &text, bool isIOS, const QString &appVersion);
};
