#pragma once

#include "platform/api/MediaSessionService.h"

#include <QString>
#include <QVariantMap>

// MPRIS 2 on the session bus: the app is "org.mpris.MediaPlayer2.<app name>"
// (with ".instance<pid>" when that name is taken) for as long as it runs.
class DesktopMediaSessionService : public MediaSessionService
{
    Q_OBJECT
public:
    static inline const QString OBJECT_PATH = QStringLiteral("/org/mpris/MediaPlayer2");
    static inline const QString PLAYER_INTERFACE = QStringLiteral("org.mpris.MediaPlayer2.Player");

    explicit DesktopMediaSessionService(QObject *parent = nullptr);
    ~DesktopMediaSessionService() override;

    void setCanPlay(bool canPlay) override;
    bool canPlay() const override { return _canPlay; }
    void setPlaying(bool playing) override;
    bool playing() const override { return _playing; }
    void setTrack(const QString &title, const QString &album) override;

    // The bus name it holds; empty without a session bus.
    QString serviceName() const { return _serviceName; }
    QString playbackStatus() const;
    QVariantMap metadata() const;
    QString identity() const;

private:
    void announce(const QVariantMap &changed);

    bool _canPlay = false;
    bool _playing = false;
    QString _title;
    QString _album;
    QString _serviceName;
};
