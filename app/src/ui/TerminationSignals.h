#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM (a logout), SIGINT and SIGHUP end the app through its normal exit
// path, so the study database is checkpointed and the store saved, instead
// of the process dying mid-run. The handler only writes a byte to a pipe; the
// quit happens on the event loop.
class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    explicit TerminationSignals(QObject *parent = nullptr);
    ~TerminationSignals() override;

signals:
    void received(int signal);

private:
    static void handle(int signal);
    void onReadable();

    QSocketNotifier *_notifier = nullptr;
};
