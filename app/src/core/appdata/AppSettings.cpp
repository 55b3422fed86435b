/*
 * Answers for settings, the storage folder and the time from process-wide overrides, and falls
 * back to built-in values where none is set. The settings list is expanded twice, once into the
 * accessors and once into the reader of the JSON file, so both follow the same rows.
 * loadSettingsFile() and setSetting() fill one hash, which the accessors look up at every call, so
 * a change counts from the next call on.
 */
#include "appdata/AppSettings.h"
#include "appdata/AppDataLog.h"

#include "base/WordOrder.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QStandardPaths>
#include <QVariant>

namespace {

// Keyed by the setting's JSON key. A static inside a function is made at first use, so it is ready
// even for code that runs during static initialisation.
QHash<QByteArray, QVariant> &overrides()
{
    static QHash<QByteArray, QVariant> values;
    return values;
}

QString &storageRootOverride()
{
    static QString root;
    return root;
}

std::function<double()> &clockOverride()
{
    static std::function<double()> fn;
    return fn;
}

template<typename T> T settingValue(const char *key, const T &def)
{
    const auto it = overrides().constFind(QByteArray(key));
    // value<T>() converts what was stored to the accessor's type. A value that cannot be converted
    // gives an empty or zero T, not def; def is for a missing key only.
    return it == overrides().constEnd() ? def : it->value<T>();
}

// Whether a JSON value fits the setting's type.
template<typename T> bool fits(const QJsonValue &v);
template<> bool fits<QString>(const QJsonValue &v)
{
    return v.isString();
}
template<> bool fits<bool>(const QJsonValue &v)
{
    return v.isBool();
}
template<> bool fits<int>(const QJsonValue &v)
{
    // toInt() gives 0 for a number that is not whole or does not fit an int. So 3.0 passes, while
    // 2.5 is compared with 0 and refused.
    return v.isDouble() && v.toDouble() == double(v.toInt());
}

// Rules beyond the type: the scrambler's shift amounts are small positive
// whole numbers; zero, a negative amount or a huge one would make it meaningless.
bool valid(const char *key, const QJsonValue &v)
{
    // Called after fits(), so toInt() is exact here: 1 and 255 pass, 0 and 256 do not. Only the
    // file reader asks; setSetting() stores its value without this test.
    const QByteArray k(key);
    if (k == "shiftEven" || k == "shiftOdd")
        return v.toInt() >= 1 && v.toInt() <= AppSettings::MAX_SHIFT;
    return true;
}

} // namespace

#define VEMBRIK_SETTING_DEFINITION(type, name, key, def, kind)                                     \
    type AppSettings::name()                                                                       \
    {                                                                                              \
        return settingValue<type>(key, def);                                                       \
    }
VEMBRIK_SETTINGS(VEMBRIK_SETTING_DEFINITION)
#undef VEMBRIK_SETTING_DEFINITION

const QVector<int> &AppSettings::ENG_SEQ()
{
    return WordOrder::table();
}

// Each key is judged alone: good ones take effect even when others are reported and the result is
// false. Keys that the file lacks keep the override they had.
bool AppSettings::loadSettingsFile(const QString &path, QString *errorText)
{
    QStringList errors;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        errors << QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
    } else {
        QJsonParseError parseError;
        const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
        if (!doc.isObject()) {
            errors << QStringLiteral("%1 is not a JSON object: %2")
                          .arg(path, parseError.errorString());
        } else {
            const QJsonObject obj = doc.object();
            // Gathers the key of every row, so the loop after the expansion can report keys that
            // no setting has, such as a misspelt one.
            QStringList known;
#define VEMBRIK_SETTING_READ(type, name, key, def, kind)                                           \
    known << QStringLiteral(key);                                                                  \
    if (obj.contains(QLatin1String(key))) {                                                        \
        const QJsonValue v = obj.value(QLatin1String(key));                                        \
        if (!fits<type>(v))                                                                        \
            errors                                                                                 \
                << QStringLiteral("%1: \"%2\" has the wrong type").arg(path, QStringLiteral(key)); \
        else if (!valid(key, v))                                                                   \
            errors << QStringLiteral("%1: \"%2\" is out of range").arg(path, QStringLiteral(key)); \
        else                                                                                       \
            overrides().insert(QByteArray(key), v.toVariant());                                    \
    }
            VEMBRIK_SETTINGS(VEMBRIK_SETTING_READ)
#undef VEMBRIK_SETTING_READ
            for (const QString &k : obj.keys()) {
                if (!known.contains(k))
                    errors << QStringLiteral("%1: unknown setting \"%2\"").arg(path, k);
            }
        }
    }
    for (const QString &e : errors)
        qCWarning(lcSettings).noquote() << e;
    // Written on success too, as an empty text, so no earlier message stays in the caller's
    // string.
    if (errorText)
        *errorText = errors.join(QLatin1Char('\n'));
    return errors.isEmpty();
}

void AppSettings::setSetting(const char *key, const QVariant &value)
{
    overrides().insert(QByteArray(key), value);
}

void AppSettings::resetSettings()
{
    // The storage root and the clock have their own overrides and stay as they are.
    overrides().clear();
}

QString AppSettings::storageRoot()
{
    if (!storageRootOverride().isEmpty())
        return storageRootOverride();
    return QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
}

void AppSettings::setStorageRoot(const QString &path)
{
    // An empty path brings back the platform's app data folder.
    storageRootOverride() = path;
}

double AppSettings::nowTime()
{
    // An empty function brings back the system clock.
    if (clockOverride())
        return clockOverride()();
    return double(QDateTime::currentMSecsSinceEpoch());
}

void AppSettings::setClock(std::function<double()> fn)
{
    clockOverride() = std::move(fn);
}

// 86400 is 24 * 60 * 60, 604800 is 7 * 86400 and 2592000 is 30 * 86400. nowTime() counts
// milliseconds, so a sum with it needs a factor of 1000: step 1 is 86400000 ms. Any other step has
// no delay.
int AppSettings::getTimeSeconds(int repeatCount)
{
    switch (repeatCount) {
    case 1:
        return 86400;
    case 2:
        return 604800;
    case 3:
        return 2592000;
    default:
        return 0;
    }
}
