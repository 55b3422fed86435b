/*
 * Puts a test's object on the session bus under a service name, through a private connection that
 * is opened on construction and closed on destruction. start() exports the object and then claims
 * the name.
 */
#include "FakeBusService.h"

#include <QDBusConnectionInterface>

namespace {

// connectToBus() hands back an existing connection when a name is reused, so each instance needs
// its own.
QString nextConnectionName()
{
    static int count = 0;
    return QStringLiteral("fake-desktop-service-%1").arg(++count);
}

} // namespace

FakeBusService::FakeBusService()
    : _connectionName(nextConnectionName())
    , _connection(QDBusConnection::connectToBus(QDBusConnection::SessionBus, _connectionName))
{}

FakeBusService::~FakeBusService()
{
    // Set only once start() has succeeded, so a name that was never owned is not released.
    if (!_serviceName.isEmpty())
        _connection.unregisterService(_serviceName);
    QDBusConnection::disconnectFromBus(_connectionName);
}

bool FakeBusService::start(const QString &serviceName, const QString &path, QObject *object)
{
    if (!_connection.isConnected()) {
        _error = _connection.lastError().message();
        return false;
    }
    if (!_connection.registerObject(path, object, QDBusConnection::ExportAllSlots)) {
        _error = QStringLiteral("cannot export %1").arg(path);
        return false;
    }
    // The object is exported first, so a caller that sees the name can already reach it.
    // DontQueueService makes a taken name fail at once instead of waiting for its owner to leave.
    const auto reply = _connection.interface()->registerService(
        serviceName, QDBusConnectionInterface::DontQueueService,
        QDBusConnectionInterface::DontAllowReplacement);
    if (!reply.isValid() || reply.value() != QDBusConnectionInterface::ServiceRegistered) {
        _error = QStringLiteral("cannot own %1 (is a real one running?)").arg(serviceName);
        return false;
    }
    _serviceName = serviceName;
    return true;
}
