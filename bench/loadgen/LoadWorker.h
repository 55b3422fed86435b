#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QStringList>
#include <chrono>
#include <vector>

class QTcpSocket;

// One thread's share of the load: keep-alive connections that each send a
// request, wait for the whole answer and send the next, until the deadline.
// A connection the server closes (after "Connection: close", or idle) is
// opened again, as a client does; one lost mid-request is an error. The run
// ends on time whatever the connections do: at the deadline those between
// requests or still connecting are closed, and an answer still coming after
// a grace is counted unfinished.
class LoadWorker : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    struct Settings
    {
        quint16 port = 0;
        int connections = 16;
        int firstConnection = 0; // of all threads': picks the source address
        int sources = 1;         // client addresses 127.0.0.1 up, one a connection in turn
        bool sign = false;       // POST /10 with a fresh body each time, else GET
        QStringList items;       // sound paths to sign, or targets to GET
        QString key;             // cipher key (sign)
        int shiftEven = 3;
        int shiftOdd = 5;
        Clock::time_point measureFrom; // answers to requests sent before are warm-up
        Clock::time_point until;
    };

    struct Result
    {
        std::vector<quint32> latenciesUs; // measured requests only
        quint64 errors = 0;               // answers other than 200, broken connections
        quint64 bytes = 0;
        quint64 reopened = 0; // connections the server closed between answers
        // Measured requests still unanswered at the end, and connections
        // still opening: a server that stops accepting shows here.
        quint64 unfinished = 0;
    };

    // How long after the deadline an answer under way may still finish.
    static constexpr int GRACE_MS = 2000;

    explicit LoadWorker(const Settings &settings);
    ~LoadWorker() override;

    const Result &result() const { return _result; }

public slots:
    void start();

signals:
    void finished();

private:
    struct Connection
    {
        QTcpSocket *socket = nullptr;
        QByteArray buffer;
        Clock::time_point sentAt;
        qsizetype next = 0; // the item to ask for next
        int index = 0;
        bool busy = false;
        bool connected = false;
        bool finished = false; // the run is over for it
    };

    void connectOne(Connection *c);
    void sendNext(Connection *c);
    void onReadyRead(Connection *c);
    void lost(Connection *c);
    void dropSocket(Connection *c);
    void closeOne(Connection *c);
    // The deadline: idle and connecting ones go; after the grace, every one.
    void stopIdle();
    void stopAll();
    QByteArray request(qsizetype item) const;

    Settings _s;
    QList<QByteArray> _getRequests;
    QList<Connection *> _connections;
    bool _done = false;
    Result _result;
};
