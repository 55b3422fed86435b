#pragma once

#include <QTcpServer>
#include <functional>

// A listening socket that hands each accepted descriptor over at once, and
// when accepting fails (descriptors run out) pauses instead of retrying in a
// busy loop, resuming shortly after.
class HttpListener : public QTcpServer
{
    Q_OBJECT

public:
    using Accept = std::function<void(qintptr descriptor)>;
    HttpListener(Accept accept, QObject *parent);

    static constexpr int RESUME_MS = 100;
    // Connections the kernel completes before they are accepted: nginx's
    // figure rather than Qt's 50, which a burst overflows into SYN
    // retransmits a second apart. The kernel caps it at net.core.somaxconn.
    static constexpr int LISTEN_BACKLOG = 511;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    Accept _accept;
    bool _complained = false; // one warning until accepting works again
};
