/*
 * Holds the saved values in memory and mirrors them in one JSON file. Getters open the store on
 * first use and read memory; setters change one field and ask for a snapshot of everything to be
 * written, at once or on the writer thread. transaction() and inBackground() hold those requests
 * back with a counter, so that many setters cost one write. The list of background writes and the
 * bytes known to be on disk let a save skip equal content and keep an older snapshot from landing
 * on a newer one.
 */
#include "appdata/LocalSaveData.h"
#include "appdata/AppDataLog.h"

#include "appdata/AppSettings.h"
#include "base/DurableFile.h"
#include "base/DurableWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QList>
#include <QLoggingCategory>

#include <cmath>
#include <limits>
#include <memory>
#include <optional>

namespace {

// Each field is optional, so a key that was never stored differs from a stored 0 or false and is
// left out of the file.
struct Store
{
#define VEMBRIK_FIELD_BOOL(get, set) std::optional<bool> get;
#define VEMBRIK_FIELD_INT(get, set) std::optional<int> get;
#define VEMBRIK_FIELD_REAL(get, set) std::optional<double> get;
#define VEMBRIK_FIELD_INT_LIST(get, set) std::optional<QList<int>> get;
#define VEMBRIK_FIELD_REAL_LIST(get, set) std::optional<QList<double>> get;
    VEMBRIK_LOCAL_KEYS(VEMBRIK_FIELD_BOOL, VEMBRIK_FIELD_INT, VEMBRIK_FIELD_REAL,
                       VEMBRIK_FIELD_INT_LIST, VEMBRIK_FIELD_REAL_LIST)
#undef VEMBRIK_FIELD_BOOL
#undef VEMBRIK_FIELD_INT
#undef VEMBRIK_FIELD_REAL
#undef VEMBRIK_FIELD_INT_LIST
#undef VEMBRIK_FIELD_REAL_LIST
};

bool isOpen = false;
Store store;
// How many transaction() and inBackground() calls are running, one inside the other; save() writes
// only at 0.
int heldWrites = 0;
// Set when a save was asked for while writes were held.
bool writePending = false;
// Writes on the writer thread not yet seen to end, oldest first: at most one
// begun and one waiting.
QList<std::shared_ptr<PendingWrite>> background;
// What the file is known to hold, synced (empty: not known).
QByteArray onDisk;

std::function<void()> &writeHook()
{
    static std::function<void()> hook;
    return hook;
}

// Readers of one JSON value; a value of the wrong type counts as absent.
void read(const QJsonValue &v, std::optional<bool> &out)
{
    if (v.isBool())
        out = v.toBool();
}
void read(const QJsonValue &v, std::optional<int> &out)
{
    // toInt() gives 0 for a number that is not a whole int, so 2.5 is read as 0, not as absent.
    if (v.isDouble())
        out = v.toInt();
}
void read(const QJsonValue &v, std::optional<double> &out)
{
    if (v.isDouble())
        out = v.toDouble();
}
void read(const QJsonValue &v, std::optional<QList<int>> &out)
{
    if (!v.isArray())
        return;
    QList<int> list;
    // An element that is not a whole number becomes 0 instead of being dropped, so the later ones
    // keep their positions.
    for (const QJsonValue &e : v.toArray())
        list.append(e.toInt());
    out = list;
}
void read(const QJsonValue &v, std::optional<QList<double>> &out)
{
    if (!v.isArray())
        return;
    QList<double> list;
    // NaN holds the place of an element that is not a number. It is the counterpart of
    // toJson(double): [1.5, NaN] is written as [1.5,null] and read back the same.
    for (const QJsonValue &e : v.toArray())
        list.append(e.isDouble() ? e.toDouble() : std::numeric_limits<double>::quiet_NaN());
    out = list;
}

QJsonValue toJson(bool v)
{
    return v;
}
QJsonValue toJson(int v)
{
    return v;
}
QJsonValue toJson(double v)
{
    // JSON has no NaN, so null stands for it. A lone null is read back as absent, for which the
    // getter gives NaN again.
    return std::isnan(v) ? QJsonValue() : QJsonValue(v);
}
QJsonValue toJson(const QList<int> &list)
{
    QJsonArray a;
    for (int v : list)
        a.append(v);
    return a;
}
QJsonValue toJson(const QList<double> &list)
{
    QJsonArray a;
    for (double v : list)
        a.append(toJson(v));
    return a;
}

void setAside(const QString &path, const QString &why)
{
    // QFile::rename() does not overwrite, so the time in the name keeps an earlier set-aside file
    // from blocking this one.
    const QString aside = path + QStringLiteral(".unreadable-") +
                          QString::number(QDateTime::currentMSecsSinceEpoch());
    QFile::rename(path, aside);
    qCWarning(lcStore).noquote() << "store file" << path << why << "- set aside as" << aside
                                 << "and started afresh";
}

void load()
{
    // Starts from an empty store, so each early return below leaves every field absent. Only
    // content that is not a JSON object gets the file set aside; one that cannot be opened stays
    // where it is.
    store = Store();
    const QString path = LocalSaveData::storePath();
    QFile file(path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        qCWarning(lcStore).noquote() << "cannot read store file" << path << file.errorString();
        return;
    }
    const QByteArray data = file.readAll();
    // Closed before setAside() may rename it, as some platforms refuse to rename an open file.
    file.close();
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(data, &error);
    if (!doc.isObject()) {
        setAside(path, QStringLiteral("is unreadable (%1)").arg(error.errorString()));
        return;
    }
    const QJsonObject obj = doc.object();
// The getter's name is also the JSON key, here and in snapshot(), so renaming a getter would lose
// sight of the value stored under the old name.
#define VEMBRIK_READ(get, set) read(obj.value(QLatin1String(#get)), store.get);
    VEMBRIK_LOCAL_KEYS(VEMBRIK_READ, VEMBRIK_READ, VEMBRIK_READ, VEMBRIK_READ, VEMBRIK_READ)
#undef VEMBRIK_READ
}

void ensureOpen()
{
    if (!isOpen)
        LocalSaveData::init();
}

// QJsonObject keeps its keys sorted, so equal stores give equal bytes and can be compared as such.
// An empty store gives {}, which never equals an empty onDisk.
QByteArray snapshot()
{
    QJsonObject obj;
#define VEMBRIK_WRITE(get, set)                                                                    \
    if (store.get)                                                                                 \
        obj.insert(QLatin1String(#get), toJson(*store.get));
    VEMBRIK_LOCAL_KEYS(VEMBRIK_WRITE, VEMBRIK_WRITE, VEMBRIK_WRITE, VEMBRIK_WRITE, VEMBRIK_WRITE)
#undef VEMBRIK_WRITE
    return QJsonDocument(obj).toJson(QJsonDocument::Compact);
}

// Forgets the background writes that have ended; they end in order.
void collectEnded()
{
    // Stops at the first write that is still going, so results are taken oldest first and onDisk
    // ends with the newest one stored.
    while (!background.isEmpty() && background.first()->ended()) {
        const std::shared_ptr<PendingWrite> write = background.takeFirst();
        if (write->stored())
            onDisk = write->data();
        else if (!write->error().isEmpty())
            qCWarning(lcStore).noquote() << "cannot write store file:" << write->error();
    }
}

// No older snapshot may land after what the caller writes next: those not yet
// begun are called off (before any wait, or the writer would start the next
// one meanwhile), those begun are waited for.
void settleBackground()
{
    QList<std::shared_ptr<PendingWrite>> begun;
    for (const std::shared_ptr<PendingWrite> &write : std::as_const(background)) {
        if (!write->callOff())
            begun.append(write);
    }
    for (const std::shared_ptr<PendingWrite> &write : std::as_const(begun))
        write->wait();
    collectEnded();
}

} // namespace

QString LocalSaveData::storePath()
{
    return QDir(AppSettings::storageRoot()).filePath(STORE_NAME);
}

// Does nothing on an open store; after close() it reads the file again.
void LocalSaveData::init()
{
    if (isOpen)
        return;
    QDir().mkpath(AppSettings::storageRoot());
    // A write killed before its rename leaves its temporary beside the store.
    DurableFile::removeLeftovers(AppSettings::storageRoot(), STORE_NAME);
    load();
    isOpen = true;
}

void LocalSaveData::close()
{
    // What was handed to the writer thread lands before the file is read again.
    for (const std::shared_ptr<PendingWrite> &write : std::as_const(background))
        write->wait();
    collectEnded();
    // The file may be another one by the next opening, so nothing is assumed of its content and
    // the first save writes.
    onDisk.clear();
    isOpen = false;
    store = Store();
}

// Makes every field absent and saves, so the file becomes {}; inside a transaction that write
// waits for its end.
void LocalSaveData::clear()
{
    ensureOpen();
    store = Store();
    save();
}

// The setters take effect in memory at once and are not undone; only the write waits. With one
// transaction inside another the counter goes 1, 2, 1, 0, and the single save comes at 0, if a
// setter asked for one.
void LocalSaveData::transaction(const std::function<void()> &setters)
{
    ensureOpen();
    ++heldWrites;
    if (setters)
        setters();
    if (--heldWrites == 0 && writePending)
        save();
}

// The setters call save() as usual, but the raised counter turns that into a mark in writePending.
// saveInBackground() then clears the mark and hands over one snapshot for all of them.
void LocalSaveData::inBackground(const std::function<void()> &setters)
{
    ensureOpen();
    ++heldWrites;
    if (setters)
        setters();
    // Inside a transaction, its own write covers these changes.
    if (--heldWrites > 0)
        writePending = true;
    else
        saveInBackground();
}

// Brings the latest values to disk on the calling thread, even when a background write for them is
// still waiting. Inside a transaction it only marks the save as pending.
void LocalSaveData::flush()
{
    if (isOpen)
        save();
}

void LocalSaveData::setWriteHook(std::function<void()> hook)
{
    writeHook() = std::move(hook);
}

void LocalSaveData::save()
{
    if (heldWrites > 0) {
        writePending = true;
        return;
    }
    writePending = false;
    const QByteArray data = snapshot();
    // Comes before the comparison because it can update onDisk: if a background write of these
    // same bytes had begun, it is waited for and no second write follows.
    settleBackground();
    // The file holds these very bytes, synced: writing them again changes nothing.
    if (data == onDisk)
        return;
    QString error;
    // onDisk changes only on success, so after a failure the next save of the same data tries
    // again.
    if (DurableFile::replace(storePath(), data, &error))
        onDisk = data;
    else
        qCWarning(lcStore).noquote() << "cannot write store file:" << error;
    if (writeHook())
        writeHook()();
}

void LocalSaveData::saveInBackground()
{
    writePending = false;
    const QByteArray data = snapshot();
    collectEnded();
    // Compares with the newest snapshot handed over, or with the file when none is under way. With
    // A begun and B waiting, a new C that differs from B calls B off and takes its place, leaving
    // A and C.
    if (data == (background.isEmpty() ? onDisk : background.last()->data()))
        return;
    // A newer snapshot replaces one that has not begun.
    if (!background.isEmpty() && background.last()->callOff())
        background.removeLast();
    // The hook is copied into the function, so a later setWriteHook() does not change what this
    // write calls.
    background.append(DurableWriter::replaceLater(storePath(), data, [hook = writeHook()](bool) {
        if (hook)
            hook();
    }));
}

// The setter does not compare old and new values; save() finds out whether the snapshot differs
// and skips the write if not.
#define VEMBRIK_DEF_SCALAR(type, absent, get, set)                                                 \
    type LocalSaveData::get()                                                                      \
    {                                                                                              \
        ensureOpen();                                                                              \
        return store.get.value_or(absent);                                                         \
    }                                                                                              \
    void LocalSaveData::set(type value)                                                            \
    {                                                                                              \
        ensureOpen();                                                                              \
        store.get = value;                                                                         \
        save();                                                                                    \
    }
// The getter gives a pointer into the store: null when the key is absent, an empty list when one
// was stored. A change made through it reaches the file only with a later save, and the pointer
// must not be used after clear() or close(), which drop the list.
#define VEMBRIK_DEF_LIST(type, get, set)                                                           \
    QList<type> *LocalSaveData::get()                                                              \
    {                                                                                              \
        ensureOpen();                                                                              \
        return store.get ? &*store.get : nullptr;                                                  \
    }                                                                                              \
    void LocalSaveData::set(const QList<type> &value)                                              \
    {                                                                                              \
        ensureOpen();                                                                              \
        store.get = value;                                                                         \
        save();                                                                                    \
    }
#define VEMBRIK_DEF_BOOL(get, set) VEMBRIK_DEF_SCALAR(bool, false, get, set)
#define VEMBRIK_DEF_INT(get, set) VEMBRIK_DEF_SCALAR(int, 0, get, set)
// An absent real number reads as NaN, which equals nothing, itself included, so callers have to
// test it with isnan().
#define VEMBRIK_DEF_REAL(get, set)                                                                 \
    VEMBRIK_DEF_SCALAR(double, std::numeric_limits<double>::quiet_NaN(), get, set)
#define VEMBRIK_DEF_INT_LIST(get, set) VEMBRIK_DEF_LIST(int, get, set)
#define VEMBRIK_DEF_REAL_LIST(get, set) VEMBRIK_DEF_LIST(double, get, set)
// Expands to one getter and one setter for each key of the list, with the macro that fits its
// type.
VEMBRIK_LOCAL_KEYS(VEMBRIK_DEF_BOOL, VEMBRIK_DEF_INT, VEMBRIK_DEF_REAL, VEMBRIK_DEF_INT_LIST,
                   VEMBRIK_DEF_REAL_LIST)
