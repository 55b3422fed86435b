#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>

// A service that a test owns on the session bus, on a connection of its own so
// that calls to it travel through the bus daemon like calls to a real desktop
// service.
class FakeBusService
{
public:
    FakeBusService();
    ~FakeBusService();
    FakeBusService(const FakeBusService &) = delete;
    FakeBusService &operator=(const FakeBusService &) = delete;

    // Exports object's slots at path and claims serviceName; false and
    // errorText() on failure.
    bool start(const QString &serviceName, const QString &path, QObject *object);
    QString errorText() const { return _error; }
    QDBusConnection connection() const { return _connection; }

    static bool busAvailable() { return QDBusConnection::sessionBus().isConnected(); }

private:
    QString _connectionName;
    QDBusConnection _connection;
    QString _serviceName;
    QString _error;
};
