#include "SingleInstanceGuard.h"
#include "UiLog.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

// A request is the arguments, as a QDataStream string list; nothing larger
// is read from a peer.
constexpr qint64 MAX_REQUEST_BYTES = 64 * 1024;

QString canonicalFolder(const QString &folder)
{
    const QFileInfo info(folder);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

} // namespace

SingleInstanceGuard::SingleInstanceGuard(const QString &storageFolder, QObject *parent)
    : QObject(parent)
    , _folder(canonicalFolder(storageFolder))
    , _lock(QDir(_folder).filePath(LOCK_NAME))
{
    // Never stale by age: only a lock whose process is gone is taken over.
    _lock.setStaleLockTime(0);
}

SingleInstanceGuard::~SingleInstanceGuard()
{
    if (_server)
        _server->close();
    _lock.unlock();
}

QString SingleInstanceGuard::serverName(const QString &storageFolder)
{
    const QByteArray hash = QCryptographicHash::hash(canonicalFolder(storageFolder).toUtf8(),
                                                     QCryptographicHash::Sha256);
    return QStringLiteral("vembrik-") + QString::fromLatin1(hash.toHex().left(24));
}

SingleInstanceGuard::Outcome SingleInstanceGuard::claim(const QStringList &arguments)
{
    QDir().mkpath(_folder);
    if (_lock.tryLock(0)) {
        if (!listen())
            qCWarning(lcApp) << "a second start could not reach this app: no local socket";
        return Outcome::First;
    }
    if (_lock.error() != QLockFile::LockFailedError) {
        // The folder refuses the lock file: the caller has checked that it is
        // writable, so this is rare; run rather than lock the learner out.
        qCWarning(lcApp) << "cannot make the lock file in" << _folder << "- running unguarded";
        return Outcome::First;
    }
    return handOver(arguments) ? Outcome::HandedOver : Outcome::Unanswered;
}

bool SingleInstanceGuard::listen()
{
    _server = new QLocalServer(this);
    // Only this user may ask this app for anything.
    _server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString name = serverName(_folder);
    // We hold the lock, so a socket of that name is a killed app's leftover.
    QLocalServer::removeServer(name);
    if (!_server->listen(name))
        return false;
    connect(_server, &QLocalServer::newConnection, this, &SingleInstanceGuard::readRequest);
    return true;
}

void SingleInstanceGuard::readRequest()
{
    while (QLocalSocket *socket = _server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        QPointer<QLocalSocket> guarded(socket);
        // A peer that says nothing in time is dropped.
        QTimer::singleShot(ANSWER_MS, socket, [guarded] {
            if (guarded)
                guarded->abort();
        });
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            if (socket->bytesAvailable() > MAX_REQUEST_BYTES) {
                socket->abort();
                return;
            }
            QDataStream in(socket);
            in.startTransaction();
            QStringList arguments;
            in >> arguments;
            if (!in.commitTransaction())
                return; // more to come
            socket->write("ok\n");
            socket->flush();
            socket->disconnectFromServer();
            emit activationRequested(arguments);
        });
    }
}

bool SingleInstanceGuard::handOver(const QStringList &arguments) const
{
    QLocalSocket socket;
    socket.connectToServer(serverName(_folder));
    if (!socket.waitForConnected(ANSWER_MS))
        return false;
    QByteArray request;
    QDataStream out(&request, QIODevice::WriteOnly);
    out << arguments;
    socket.write(request);
    if (!socket.waitForBytesWritten(ANSWER_MS))
        return false;
    while (!socket.canReadLine()) {
        if (!socket.waitForReadyRead(ANSWER_MS))
            return false;
    }
    return socket.readLine() == "ok\n";
}
