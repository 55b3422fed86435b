#pragma once

#include <QQuickItem>
#include <QString>
#include <QVariant>

// What the app probes look up in the running app's scene.
namespace ProbeItems {

inline QQuickItem *findNamed(QQuickItem *item, const QString &name)
{
    if (!item)
        return nullptr;
    if (item->objectName() == name)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = findNamed(child, name))
            return found;
    }
    return nullptr;
}

// The backend of the screen the navigator shows.
inline QObject *currentBackend(QQuickItem *navigatorView)
{
    return navigatorView ? navigatorView->property("currentBackend").value<QObject *>() : nullptr;
}

} // namespace ProbeItems
