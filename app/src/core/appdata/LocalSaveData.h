#pragma once

#include "appdata/LocalSaveKeys.h"

#include <QList>
#include <QString>
#include <functional>

// The persisted key/value store of the learner's small state. Every setter
// writes the whole store to disk before it returns; only changes made through
// inBackground are written on the writer thread.
class LocalSaveData
{
public:
    static inline const QString STORE_NAME = QStringLiteral("net.plendix.vembrik.japan");

    // Opens the store in the private storage if it is not open yet.
    static void init();
    // Erases every key.
    static void clear();
    // Forgets the open store, so that the next init reads the file again.
    static void close();
    static QString storePath();

    // Runs setters with the writes held back, then writes the store once: a
    // kill at any moment leaves all of their values on disk or none.
    static void transaction(const std::function<void()> &setters);
    // Runs setters (or changes lists in place) and hands the store's write to
    // the writer thread, so that the caller never waits on the disk. Only for
    // state that heals itself: a kill before the write lands loses these
    // changes (and only these). A newer snapshot replaces one not yet begun;
    // every synchronous write settles a pending one first, so that no older
    // snapshot lands after it.
    static void inBackground(const std::function<void()> &setters);
    // Writes the open store now, list changes made in place included (on
    // going to the background and at exit).
    static void flush();
    // Runs after every write of the store file (tests stop a writer here);
    // for a write in the background, on the writer thread.
    static void setWriteHook(std::function<void()> hook);

    // Absent keys read false, 0 and NaN. List getters return the stored list
    // itself (changes in place reach the disk with the next setter call of any
    // key), or nullptr when the list is absent.
#define VEMBRIK_DECL_BOOL(get, set)                                                                \
    static bool get();                                                                             \
    static void set(bool value);
#define VEMBRIK_DECL_INT(get, set)                                                                 \
    static int get();                                                                              \
    static void set(int value);
#define VEMBRIK_DECL_REAL(get, set)                                                                \
    static double get();                                                                           \
    static void set(double value);
#define VEMBRIK_DECL_INT_LIST(get, set)                                                            \
    static QList<int> *get();                                                                      \
    static void set(const QList<int> &value);
#define VEMBRIK_DECL_REAL_LIST(get, set)                                                           \
    static QList<double> *get();                                                                   \
    static void set(const QList<double> &value);
    VEMBRIK_LOCAL_KEYS(VEMBRIK_DECL_BOOL, VEMBRIK_DECL_INT, VEMBRIK_DECL_REAL,
                       VEMBRIK_DECL_INT_LIST, VEMBRIK_DECL_REAL_LIST)
#undef VEMBRIK_DECL_BOOL
#undef VEMBRIK_DECL_INT
#undef VEMBRIK_DECL_REAL
#undef VEMBRIK_DECL_INT_LIST
#undef VEMBRIK_DECL_REAL_LIST

private:
    static void save();
    static void saveInBackground();
};
