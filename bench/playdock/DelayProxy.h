#pragma once

#include <QObject>
#include <QTcpServer>

// A TCP proxy on loopback that holds every chunk for a fixed delay in each
// direction, standing in for a network with that one-way latency.
class DelayProxy : public QObject
{
    Q_OBJECT

public:
    DelayProxy(quint16 upstreamPort, int delayMs, QObject *parent = nullptr);
    bool listen();
    quint16 port() const { return _server.serverPort(); }

private:
    void accept();

    QTcpServer _server;
    quint16 _upstreamPort;
    int _delayMs;
};
