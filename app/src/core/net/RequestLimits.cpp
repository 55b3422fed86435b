/*
 * Holds the policy that the loaders consult before and during a request: which URLs may be
 * fetched, which kind a path belongs to, and what deadline and size that kind gets. The deadlines
 * pass through one process-wide scale, so changing it affects later lookups but not timers already
 * running.
 */
#include "net/RequestLimits.h"

#include "appdata/AppSettings.h"
#include "net/ContentUrl.h"

#include <QNetworkRequest>
#include <QUrl>

#include <algorithm>

namespace {

double &deadlineScale()
{
    static double scale = 1.0;
    return scale;
}

// The floor of 1 ms keeps a very small scale from truncating a deadline to zero: 10000 ms at
// 0.00001 would become 0.
int scaled(qint64 ms)
{
    return int(std::max<qint64>(1, qint64(double(ms) * deadlineScale())));
}

} // namespace

int RequestLimits::deadlineMs(Kind kind)
{
    switch (kind) {
    case Kind::Settings:
        return scaled(SETTINGS_DEADLINE_MS);
    case Kind::Promotion:
        return scaled(PROMOTION_DEADLINE_MS);
    case Kind::Text:
        return scaled(TEXT_DEADLINE_MS);
    case Kind::Sound:
        return scaled(SOUND_DEADLINE_MS);
    case Kind::Signing:
        return scaled(SIGNING_DEADLINE_MS);
    }
    return scaled(TEXT_DEADLINE_MS);
}

int RequestLimits::deadlineMs(Kind kind, qint64 announcedBytes)
{
    if (kind != Kind::Sound || announcedBytes <= 0)
        return deadlineMs(kind);
    // Clamping first keeps the multiplication below small and limits the stretch to 128000 ms. At
    // 131072 bytes a second, 8 MiB gets 64000 ms, while 1 MiB needs only 8000 ms and so keeps the
    // 30000 ms minimum.
    const qint64 bytes = std::min(announcedBytes, SOUND_SIZE_CAP);
    return std::max(deadlineMs(kind), scaled(bytes * 1000 / SOUND_MIN_RATE));
}

qint64 RequestLimits::sizeCap(Kind kind)
{
    switch (kind) {
    case Kind::Sound:
        return SOUND_SIZE_CAP;
    case Kind::Signing:
        return SIGNING_SIZE_CAP;
    case Kind::Settings:
    case Kind::Promotion:
    case Kind::Text:
        break;
    }
    return TEXT_SIZE_CAP;
}

RequestLimits::Kind RequestLimits::kindForPath(const QString &relativePath)
{
    // Only the first folder counts: "word/a.mp3" gives "word". A leading slash would give an empty
    // folder and so a text.
    const QString folder = relativePath.section(QLatin1Char('/'), 0, 0);
    if (folder == QLatin1String("settings"))
        return Kind::Settings;
    if (folder == QLatin1String("ad"))
        return Kind::Promotion;
    if (folder == QLatin1String("word") || folder == QLatin1String("nag") ||
        folder == QLatin1String("sen"))
        return Kind::Sound;
    return Kind::Text;
}

RequestLimits::Kind RequestLimits::kindForUrl(const QString &url)
{
    const QString base = ContentUrl::base();
    // An empty base is excluded because every string starts with it, and whole URLs would then be
    // parsed as paths.
    if (!base.isEmpty() && url.startsWith(base))
        return kindForPath(url.mid(base.size()));
    return Kind::Text;
}

QString RequestLimits::name(Kind kind)
{
    switch (kind) {
    case Kind::Settings:
        return QStringLiteral("settings");
    case Kind::Promotion:
        return QStringLiteral("promotion");
    case Kind::Text:
        return QStringLiteral("text");
    case Kind::Sound:
        return QStringLiteral("sound");
    case Kind::Signing:
        return QStringLiteral("signing");
    }
    return QStringLiteral("text");
}

bool RequestLimits::allowedUrl(const QUrl &url)
{
    if (!url.isValid() || url.host().isEmpty())
        return false;
    // QUrl stores the scheme in lower case, so "HTTPS" matches as well.
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && AppSettings::ALLOW_HTTP();
}

void RequestLimits::setDeadlineScale(double scale)
{
    // Zero, a negative number or NaN fails the comparison and restores the normal deadlines.
    deadlineScale() = scale > 0 ? scale : 1.0;
}

void RequestLimits::keepAlive(QNetworkRequest &request)
{
    request.setAttribute(QNetworkRequest::ConnectionCacheExpiryTimeoutSecondsAttribute,
                         KEEP_ALIVE_SECONDS);
}
