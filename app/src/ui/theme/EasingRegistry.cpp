/*
 * Keeps easing curves in one process-wide hash that is created on first use, so registration works
 * even during static initialisation. No lock guards the hash, so callers must not change it from
 * several threads at once.
 */
#include "theme/EasingRegistry.h"
#include "theme/ThemeLog.h"

#include <QHash>
#include <QLoggingCategory>
#include <algorithm>

namespace {

QHash<QString, QEasingCurve> &registry()
{
    static QHash<QString, QEasingCurve> curves;
    return curves;
}

} // namespace

bool EasingRegistry::registerEasing(const QString &name, const QEasingCurve &curve)
{
    if (registry().contains(name))
        return false;
    registry().insert(name, curve);
    return true;
}

bool EasingRegistry::contains(const QString &name)
{
    return registry().contains(name);
}

QEasingCurve EasingRegistry::easing(const QString &name)
{
    const auto it = registry().constFind(name);
    if (it != registry().constEnd())
        return *it;
    qCWarning(lcTheme) << "unknown easing" << name << "- using linear";
    return QEasingCurve(QEasingCurve::Linear);
}

QStringList EasingRegistry::names()
{
    QStringList list = registry().keys();
    // QHash returns its keys in no fixed order; sorting makes the list repeatable.
    std::sort(list.begin(), list.end());
    return list;
}

void EasingRegistry::clear()
{
    registry().clear();
}
