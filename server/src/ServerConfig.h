#pragma once

#include <QHostAddress>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <optional>

// Settings of the content server, from the command line, a config file and the
// environment. Secrets come only from the config file or the environment, never
// from the command line, where any local user could read them.
struct ServerConfig
{
    QString root;
    bool plainEnabled = true;
    QHostAddress plainAddress = QHostAddress::LocalHost;
    quint16 plainPort = 8470;
    bool httpsEnabled = false;
    QHostAddress httpsAddress = QHostAddress::Any;
    quint16 httpsPort = 8443;
    QString certFile;
    QString keyFile;
    QString publicBase = QStringLiteral("http://127.0.0.1:8470/content/");
    // Only the signing exchange: nginx serves the files and checks the links.
    bool signOnly = false;
    int linkTtlSeconds = 3600;
    int shiftEven = 3;
    int shiftOdd = 5;
    QString cipherKey;
    QByteArray linkSecret;
    bool dev = false;
    bool linkSecretFromDev = false;
    // Limits against clients that hold connections open.
    int maxConnections = 4096;
    int headerTimeoutMs = 10000;
    int bodyTimeoutMs = 10000;
    int idleTimeoutMs = 300000; // kept-alive, between requests
    int sendTimeoutMs = 15000;  // an answer not being read
    int handshakeTimeoutMs = 10000;
    // Which requests get a log line: all, those refused or cut short, none.
    enum class AccessLog { Off, Errors, All };
    AccessLog accessLog = AccessLog::All;
    // Set: check this signing endpoint end to end instead of serving.
    QUrl checkUrl;
    // Said at start, not refused (a partial development tree).
    QStringList warnings;

    // Fills the settings from arguments (argv[0] first). On failure returns
    // nothing and sets error; with --help sets helpText instead.
    static std::optional<ServerConfig> fromArguments(const QStringList &arguments, QString *error,
                                                     QString *helpText = nullptr);
    // Why a folder is not the course's content root, or nothing.
    static QString courseProblem(const QString &root);

    static inline const QString DEV_CIPHER_KEY = QStringLiteral("Vb1kD3v8");
    static inline const QByteArray DEV_LINK_SECRET = QByteArrayLiteral("vembrik-dev-link-secret");
    // The example value of nginx/vembrik-server.ini.
    static inline const QByteArray PLACEHOLDER_LINK_SECRET =
        QByteArrayLiteral("CHANGE-ME-TO-A-LONG-RANDOM-TEXT");
    static constexpr int MIN_LINK_SECRET = 32;
};
