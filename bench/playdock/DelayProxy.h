#pragma once

#include <QObject>
#include <QTcpServer>

// A TCP proxy on loopback that holds every chunk for a fixed delay in each
// direction, standing in for a network with that one-way latency. Give it a
// thread of its own (moveToThread, then listen() there): on the measured
// thread its timers would wait for that thread's work and sleeps.
class DelayProxy : public QObject
{
    Q_OBJECT

public:
    DelayProxy(quint16 upstreamPort, int delayMs, QObject *parent = nullptr);
    bool listen();
    quint16 port() const { return _server.serverPort(); }

private:
    void accept();

    QTcpServer _server; // a child, so that it moves with the proxy
    quint16 _upstreamPort;
    int _delayMs;
};
