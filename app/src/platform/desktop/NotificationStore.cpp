/*
 * Writes the pending notifications to a JSON file and reads them back. The root object holds a
 * version and a "pending" array with one object per notification, whose keys toJson() and
 * fromJson() must agree on. save() writes the whole list each time, and load() returns what it can
 * and describes trouble through error. Although const, load() also touches the folder: it clears
 * leftover temporaries and moves a file it cannot use out of the way.
 */
#include "platform/desktop/NotificationStore.h"

#include "base/DurableFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {

constexpr int FORMAT_VERSION = 1;

QJsonObject toJson(const LocalNotification &n)
{
    return QJsonObject{
        {QStringLiteral("id"), n.id},          {QStringLiteral("title"), n.title},
        {QStringLiteral("body"), n.body},      {QStringLiteral("channel"), n.channel},
        {QStringLiteral("colour"), n.colour},  {QStringLiteral("fireTime"), n.fireTime},
        {QStringLiteral("payload"), n.payload}};
}

bool fromJson(const QJsonValue &value, LocalNotification *n)
{
    const QJsonObject o = value.toObject();
    // Only the id and the due time are required. Text fields that are missing or of another type
    // read as empty, and a value that is no object at all becomes an empty object and fails here
    // too.
    if (!o.value(QLatin1String("id")).isDouble() || !o.value(QLatin1String("fireTime")).isDouble())
        return false;
    n->id = o.value(QLatin1String("id")).toInt();
    n->title = o.value(QLatin1String("title")).toString();
    n->body = o.value(QLatin1String("body")).toString();
    n->channel = o.value(QLatin1String("channel")).toString();
    n->colour = o.value(QLatin1String("colour")).toString();
    n->fireTime = o.value(QLatin1String("fireTime")).toDouble();
    n->payload = o.value(QLatin1String("payload")).toString();
    return true;
}

} // namespace

NotificationStore::NotificationStore(const QString &folder)
    : _folder(folder), _path(QDir(folder).filePath(QLatin1String(FILE_NAME)))
{}

QList<LocalNotification> NotificationStore::load(QString *error) const
{
    // A write killed before its rename leaves its temporary beside the list.
    DurableFile::removeLeftovers(_folder, QLatin1String(FILE_NAME));
    QFile file(_path);
    if (!file.exists())
        return {};
    // The file stays in place here; only content that was read and found not to be a list is set
    // aside below.
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("%1: %2").arg(_path, file.errorString());
        return {};
    }
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll(), &parseError);
    // After a failed parse the document is null and yields an empty object, so this lookup needs
    // no check of its own before the test below.
    const QJsonValue list = doc.object().value(QLatin1String("pending"));
    if (parseError.error != QJsonParseError::NoError || !list.isArray()) {
        // Kept for a later look, and out of the way of the list rebuilt from
        // the study database at the next start.
        const QString aside = _path + QStringLiteral(".unreadable-") +
                              QString::number(QDateTime::currentMSecsSinceEpoch());
        // Closed first because some platforms refuse to rename an open file.
        file.close();
        // rename() does not overwrite an existing file, so the milliseconds in the name keep an
        // earlier set-aside copy from blocking this one.
        const bool moved = QFile::rename(_path, aside);
        if (error)
            *error = QStringLiteral("%1: not a notification list%2")
                         .arg(_path, moved ? QStringLiteral("; set aside as ") + aside
                                           : QStringLiteral("; cannot set it aside"));
        return {};
    }
    QList<LocalNotification> pending;
    // A bad entry costs only itself: of three entries whose second has no fireTime, the first and
    // third are returned and error is set. A message in error therefore does not mean that the
    // list is empty.
    for (const QJsonValue &entry : list.toArray()) {
        LocalNotification n;
        if (fromJson(entry, &n))
            pending.append(n);
        else if (error)
            *error = QStringLiteral("%1: skipped a malformed entry").arg(_path);
    }
    return pending;
}

bool NotificationStore::save(const QList<LocalNotification> &pending, QString *error) const
{
    // mkpath() also succeeds when the folder already exists, so it can run on each save.
    if (!QDir().mkpath(_folder)) {
        if (error)
            *error = QStringLiteral("%1: cannot create the folder").arg(_folder);
        return false;
    }
    // An empty list is written as an empty array; the file is not removed.
    QJsonArray list;
    for (const LocalNotification &n : pending)
        list.append(toJson(n));
    const QJsonObject root{{QStringLiteral("version"), FORMAT_VERSION},
                           {QStringLiteral("pending"), list}};
    return DurableFile::replace(_path, QJsonDocument(root).toJson(QJsonDocument::Compact), error);
}
