/*
 * Helpers over the Qt Quick item tree and the file system, and a log fed by the app's one toast
 * queue. The functions keep no state; the log gathers texts from its construction on.
 */
#include "UiQuery.h"

#include "view/fx/ToastQueue.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QQuickItem>

QQuickItem *UiQuery::childNamed(QQuickItem *root, const QString &name)
{
    if (!root)
        return nullptr;
    for (QQuickItem *child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem *found = childNamed(child, name))
            return found;
    }
    return nullptr;
}

QString UiQuery::textOf(QQuickItem *item)
{
    return item ? item->property("text").toString() : QString();
}

bool UiQuery::copyTree(const QString &from, const QString &to)
{
    if (!QDir().mkpath(to))
        return false;
    QDirIterator it(from, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString source = it.next();
        // Cutting from's length off the iterator's path leaves the part below it: "/a/b/c.txt"
        // under "/a" gives "/b/c.txt".
        const QString target = to + source.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // QFile::copy never overwrites, so a target already there ends the copy.
        if (!QFile::copy(source, target))
            return false;
    }
    return true;
}

ToastLog::ToastLog(QObject *parent) : QObject(parent)
{
    connect(ToastQueue::instance(), &ToastQueue::changed, this, [this] {
        const QString text = ToastQueue::instance()->text();
        if (!text.isEmpty() && (_texts.isEmpty() || _texts.last() != text))
            _texts.append(text);
    });
}
