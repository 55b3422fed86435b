#pragma once

#include <QByteArray>
#include <QElapsedTimer>

// A blocking loopback TCP client for hostile-client tests: it sends what it is
// told at the pace it is told, and says when and how the server hung up.
class RawClient
{
public:
    explicit RawClient(quint16 port);
    ~RawClient();
    RawClient(const RawClient &) = delete;
    RawClient &operator=(const RawClient &) = delete;

    bool isConnected() const { return _fd >= 0; }
    // Sends what it can within ms; false once the server refuses more.
    bool send(const QByteArray &data, int ms = 2000);
    // Closes the sending side: the request is complete.
    void finishSending();
    // Reads what has arrived within ms (waiting for at least one byte).
    void receive(int ms);
    // Reads until the server closes; true when it did within ms.
    bool waitClosed(int ms);
    // Keeps sending one byte every stepMs until the server closes the
    // connection; the time that took, or -1 if it stayed open for ms.
    qint64 trickleUntilClosed(const QByteArray &bytes, int stepMs, int ms);
    // Whether the server has closed the connection (without waiting).
    bool closedByServer();

    const QByteArray &received() const { return _in; }
    // The status of the first answer received, 0 if none.
    int status() const;

private:
    // Waits up to ms for data or a hang-up and takes what came; false on timeout.
    bool readSome(int ms);

    int _fd = -1;
    bool _closed = false;
    QByteArray _in;
};
