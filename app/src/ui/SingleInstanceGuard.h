#pragma once

#include <QLockFile>
#include <QObject>
#include <QStringList>
#include <memory>

class QLocalServer;

// One app per private storage: two would each rewrite the whole key/value
// store from memory and undo each other. The first start holds a lock file in
// the storage and listens on a local socket named after the folder; a second
// start hands its arguments over, so that the first comes to the front, and
// leaves. A lock left by a killed app is stale and taken over.
class SingleInstanceGuard : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        First,      // this start holds the storage
        HandedOver, // another app holds it and took the arguments
        Unanswered  // another app holds it and did not answer
    };

    static inline const QString LOCK_NAME = QStringLiteral("vembrik.lock");
    static constexpr int ANSWER_MS = 3000;

    explicit SingleInstanceGuard(const QString &storageFolder, QObject *parent = nullptr);
    ~SingleInstanceGuard() override;

    // Takes the storage, or hands the arguments to the app that holds it.
    Outcome claim(const QStringList &arguments);
    // The socket name of a storage folder (the same for every spelling of it).
    static QString serverName(const QString &storageFolder);

signals:
    // A second start asked for this app, with its arguments.
    void activationRequested(const QStringList &arguments);

private:
    bool listen();
    bool handOver(const QStringList &arguments) const;
    void readRequest();

    QString _folder;
    QLockFile _lock;
    QLocalServer *_server = nullptr;
};
