/*
 * Makes three short MP3 tones with ffmpeg, writes them at the app's content paths in a temporary
 * folder, and serves that folder over loopback. build() fills the folder, start() then picks a
 * port and launches the server, and use() writes the two resulting addresses into the app's
 * settings. The order matters, because site and signer stay empty until start() has set them.
 */
#pragma once

#include "ContentServer.h"
#include "ServerConfig.h"
#include "ServerRoutes.h"
#include "appdata/AppSettings.h"
#include "base/ContentPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

// The three sounds of a run of words, made with ffmpeg as short tones, served
// with their texts by the project's own content server and signer on loopback.
class SoundCourse
{
public:
    static constexpr int WORD_MS = 400;
    static constexpr int NAG_MS = 1200;
    static constexpr int SEN_MS = 900;

    // A tone of ms milliseconds as MP3; empty when ffmpeg fails.
    static QByteArray tone(int ms, int frequency)
    {
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("t.mp3"));
        QProcess p;
        // The length goes to ffmpeg in seconds, so 1200 ms becomes duration=1.2. The file is read
        // back before dir goes out of scope and removes it.
        p.start(QStringLiteral("ffmpeg"),
                {"-nostdin", "-v", "error", "-y", "-f", "lavfi", "-i",
                 QStringLiteral("sine=frequency=%1:duration=%2").arg(frequency).arg(ms / 1000.0),
                 "-ac", "1", "-c:a", "libmp3lame", "-b:a", "48k", out});
        // waitForFinished() is also false when ffmpeg cannot be started or runs past 20 seconds.
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return {};
        QFile f(out);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Creates missing parent folders and replaces an existing file; a short write counts as
    // failure.
    bool put(const QString &relative, const QByteArray &data)
    {
        const QString path = _content.filePath(relative);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
    }

    // Sounds and texts for word indexes 0 to words - 1.
    bool build(int words)
    {
        const QByteArray word = tone(WORD_MS, 880);
        const QByteArray nag = tone(NAG_MS, 440);
        const QByteArray sen = tone(SEN_MS, 660);
        if (word.isEmpty() || nag.isEmpty() || sen.isEmpty())
            return false;
        bool ok = put(ContentPaths::SETTINGS_FILE, R"({"version_and":"1.0.0"})");
        for (int i = 0; i < words; ++i) {
            // After the first failed write, && skips all the others.
            ok = ok && put(ContentPaths::wordSoundPath(i), word) &&
                 put(ContentPaths::nagSoundPath(i), nag) && put(ContentPaths::senSoundPath(i), sen);
        }
        return ok;
    }

    bool start()
    {
        QTcpServer probe;
        if (!probe.listen(QHostAddress::LocalHost))
            return false;
        // The port must be read while the probe listens, since serverPort() gives 0 once it is
        // closed.
        const QString hostPort = QStringLiteral("127.0.0.1:%1").arg(probe.serverPort());
        probe.close();
        site = QStringLiteral("http://%1/content/").arg(hostPort);
        signer = QStringLiteral("http://%1/10").arg(hostPort);
        QString error;
        const auto config =
            ServerConfig::fromArguments({"server", "--root", _content.path(), "--listen", hostPort,
                                         "--public-base", site, "--dev"},
                                        &error);
        if (!config)
            return false;
        _server = std::make_unique<ContentServer>(*config);
        ServerRoutes::install(*_server);
        return _server->start(&error);
    }

    // Points the app at this server.
    void use() const
    {
        AppSettings::setSetting("siteFtp", site);
        AppSettings::setSetting("remoteUrl", signer);
    }

    QString contentRoot() const { return _content.path(); }

    QString site;
    QString signer;

private:
    // Declared before _server, so it is destroyed after it and the folder outlives the server.
    QTemporaryDir _content;
    std::unique_ptr<ContentServer> _server;
};
