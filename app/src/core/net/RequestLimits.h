#pragma once

#include <QString>
#include <QtGlobal>

class QNetworkRequest;
class QUrl;

// What each kind of request may take: a total deadline and a size cap, beyond
// which it fails through its caller's failure path. The kind follows from the
// path under the content server base or the storage root.
class RequestLimits
{
public:
    enum class Kind { Settings, Promotion, Text, Sound, Signing };

    static constexpr int SETTINGS_DEADLINE_MS = 10000;
    static constexpr int PROMOTION_DEADLINE_MS = 10000;
    static constexpr int TEXT_DEADLINE_MS = 15000;
    static constexpr int SOUND_DEADLINE_MS = 30000;
    static constexpr int SIGNING_DEADLINE_MS = 10000;
    // A long sound gets more time once its size is known: this many bytes a second.
    static constexpr qint64 SOUND_MIN_RATE = 128 * 1024;

    static constexpr qint64 TEXT_SIZE_CAP = 1024 * 1024;
    static constexpr qint64 SOUND_SIZE_CAP = 16 * 1024 * 1024;
    static constexpr qint64 SIGNING_SIZE_CAP = 64 * 1024;

    static int deadlineMs(Kind kind);
    // The sound deadline stretched for an announced size; other kinds keep theirs.
    static int deadlineMs(Kind kind, qint64 announcedBytes);
    static qint64 sizeCap(Kind kind);

    // "settings/..." and "ad/..." are their own kinds, the sound folders are
    // sounds, anything else is a text.
    static Kind kindForPath(const QString &relativePath);
    // A URL under the content server base by its path there; others are texts.
    static Kind kindForUrl(const QString &url);
    static QString name(Kind kind);

    // https, or http while the allowHttp setting is on; a host is required.
    static bool allowedUrl(const QUrl &url);

    // An idle connection is kept as long as the content server keeps it (a
    // learner's stay in a room), not Qt's two minutes, so the next set opens
    // without a new connection.
    static constexpr int KEEP_ALIVE_SECONDS = 300;
    static void keepAlive(QNetworkRequest &request);

    // Tests shrink every deadline by this factor (1 = as shipped).
    static void setDeadlineScale(double scale);
};
