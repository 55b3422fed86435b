#pragma once

#include <QEasingCurve>
#include <QString>
#include <QStringList>

// Easing curves by name, for tweens that name their easing.
class EasingRegistry
{
public:
    // Returns false (and keeps the first) when the name is taken.
    static bool registerEasing(const QString &name, const QEasingCurve &curve);
    static bool contains(const QString &name);
    // Linear for a name nobody registered.
    static QEasingCurve easing(const QString &name);
    static QStringList names();
    // Tests start from an empty registry.
    static void clear();
};
