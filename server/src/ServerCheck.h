#pragma once

#include "ServerConfig.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;

// An operator's check of a deployment from end to end: asks the signing
// endpoint for a link to a sound of the content root, as the app does, fetches
// the sound through that link, and says what is wrong when it is not the
// root's file. Secrets and signatures are never part of what it says.
class ServerCheck : public QObject
{
    Q_OBJECT

public:
    // Also the exit status of vembrik-server --check.
    enum class Verdict {
        Works = 0,
        NothingToTry = 2,  // the root holds no sound
        Unreachable = 3,   // no connection, or TLS refused
        SecretsDiffer = 4, // 403 on the signed link
        CourseMissing = 5, // 404 on the signed link, or the signer has no such sound
        OtherAnswer = 6,
    };
    struct Result
    {
        Verdict verdict = Verdict::OtherAnswer;
        QString message;
    };

    // Uses the cipher key, shift amounts and root of config.
    explicit ServerCheck(const ServerConfig &config, QObject *parent = nullptr);
    ~ServerCheck() override;

    // Checks the signing endpoint at url, running the event loop until done.
    Result run(const QUrl &url);

    static constexpr int TIMEOUT_MS = 10000;

private:
    // The first sound of the root, relative to it, and its bytes.
    bool pickSound();
    // The reply's own error, or its TLS errors, as the operator should read it.
    Result transportFailure(QNetworkReply *reply, const QStringList &tlsErrors,
                            const QString &what) const;
    Result judgeSigning(QNetworkReply *reply, const QUrl &url) const;
    Result judgeSound(QNetworkReply *reply, const QUrl &link) const;
    QNetworkReply *wait(QNetworkReply *reply, QStringList *tlsErrors);

    ServerConfig _config;
    QNetworkAccessManager *_network;
    QString _path; // e.g. "word/word_00001.mp3"
    QByteArray _sound;
};
