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
class LoadWorker : public QObject
{
    Q_OBJECT

public:
    using Clock = std::chrono::steady_clock;

    struct Settings
    {
        quint16 port = 0;
        int connections = 16;
        bool sign = false; // POST /10 with a fresh body each time, else GET
        QStringList items; // sound paths to sign, or targets to GET
        QString key;       // cipher key (sign)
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
    };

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
        bool busy = false;
    };

    void connectOne(Connection *c);
    void sendNext(Connection *c);
    void onReadyRead(Connection *c);
    void closeOne(Connection *c);
    QByteArray request(qsizetype item) const;

    Settings _s;
    QList<QByteArray> _getRequests;
    QList<Connection *> _connections;
    bool _done = false;
    Result _result;
};
