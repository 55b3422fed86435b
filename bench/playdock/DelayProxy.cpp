/*
 * Pairs each accepted client with its own upstream connection and relays bytes both ways, each
 * chunk written by a timer after the delay. The upstream socket is a child of its client, so
 * deleting the client ends the pair.
 */
#include "DelayProxy.h"

#include <QPointer>
#include <QTcpSocket>
#include <QTimer>

DelayProxy::DelayProxy(quint16 upstreamPort, int delayMs, QObject *parent)
    : QObject(parent), _server(this), _upstreamPort(upstreamPort), _delayMs(delayMs)
{
    connect(&_server, &QTcpServer::newConnection, this, &DelayProxy::accept);
}

bool DelayProxy::listen()
{
    return _server.listen(QHostAddress::LocalHost);
}

void DelayProxy::accept()
{
    while (QTcpSocket *client = _server.nextPendingConnection()) {
        auto *upstream = new QTcpSocket(client);
        upstream->connectToHost(QHostAddress::LocalHost, _upstreamPort);
        const int delay = _delayMs;
        // Chunks held for the same delay keep their order.
        auto pipe = [delay](QTcpSocket *from, QTcpSocket *to) {
            QPointer<QTcpSocket> target(to);
            QObject::connect(from, &QTcpSocket::readyRead, from, [from, target, delay] {
                const QByteArray data = from->readAll();
                // With from as context, its deletion cancels held chunks; the guarded pointer
                // covers the other socket going first.
                QTimer::singleShot(delay, Qt::PreciseTimer, from, [target, data] {
                    if (target)
                        target->write(data);
                });
            });
        };
        pipe(client, upstream);
        pipe(upstream, client);
        connect(client, &QTcpSocket::disconnected, client, &QObject::deleteLater);
        connect(upstream, &QTcpSocket::disconnected, client, [client, delay] {
            // Closing waits past the delay: with 50 ms, a last chunk read just before the
            // disconnect is written at 50 and the client closes at 55.
            QTimer::singleShot(delay + 5, Qt::PreciseTimer, client,
                               [client] { client->disconnectFromHost(); });
        });
    }
}
