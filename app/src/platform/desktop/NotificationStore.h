#pragma once

#include "platform/api/LocalNotification.h"

#include <QList>
#include <QString>

// The pending notifications as one JSON file, replaced atomically on each
// change so that a crash never loses or half-writes the list.
class NotificationStore
{
public:
    static constexpr const char *FILE_NAME = "notifications.json";

    explicit NotificationStore(const QString &folder);

    QString path() const { return _path; }
    // A missing file is an empty list; an unreadable one is reported and
    // read as empty.
    QList<LocalNotification> load(QString *error = nullptr) const;
    bool save(const QList<LocalNotification> &pending, QString *error = nullptr) const;

private:
    QString _folder;
    QString _path;
};
