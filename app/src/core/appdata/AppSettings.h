#pragma once

#include "appdata/SettingsList.h"

#include <QString>
#include <QVector>
#include <functional>

// App-wide constants, the design space, the build settings and the clock.
class AppSettings
{
public:
    // Device and design space, filled in once at start.
    static inline bool isIOS = false;
    static inline double ratio = 1.0;
    static inline int width = 640;
    static inline int height = 1138;

    static inline const QString MAIN_FONT = QStringLiteral("NotoSansCJK");
    static inline const QString BOLD_FONT = QStringLiteral("NanumGothicBold");

    static constexpr int MAX_LESSON = 25;
    // The largest shift amount of the URL scrambler that a settings file may set.
    static constexpr int MAX_SHIFT = 255;

    static inline const QString NOT_ENOUGH_QUIZ_SCORE =
        QStringLiteral("  아직 완벽하지 않습니다.\n  100점을 향한 열정을 잃지 마세요!");
    static inline const QString PERPECT_QUIZ_SCORE = QStringLiteral("  암기왕 등극!\n완벽합니다!");

    // Word index to file number.
    static const QVector<int> &ENG_SEQ();

    // Build settings: one accessor a row of the settings list.
#define VEMBRIK_SETTING_ACCESSOR(type, name, key, def, kind) static type name();
    VEMBRIK_SETTINGS(VEMBRIK_SETTING_ACCESSOR)
#undef VEMBRIK_SETTING_ACCESSOR

    // Reads a JSON object of settings keys; unknown keys and wrong types are
    // reported in errorText and leave the setting unchanged.
    static bool loadSettingsFile(const QString &path, QString *errorText = nullptr);
    static void setSetting(const char *key, const QVariant &value);
    static void resetSettings();

    // The app's private storage folder; tests point it at a fresh folder.
    static QString storageRoot();
    static void setStorageRoot(const QString &path);

    // Milliseconds since 1970 UTC; tests may replace the clock.
    static double nowTime();
    static void setClock(std::function<double()> clock);

    // Review delay in seconds for a review step (1 day, 1 week, 30 days).
    static int getTimeSeconds(int repeatCount);
};
