/*
 * An accept error pauses listening and starts a one-shot timer that resumes it; _complained,
 * shared with the accept path, keeps a run of failures to one warning.
 */
#include "HttpListener.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcHttp, "vembrik.server.http")

HttpListener::HttpListener(Accept accept, QObject *parent)
    : QTcpServer(parent), _accept(std::move(accept))
{
    // Qt applies the backlog inside listen(), so it must be set before that call.
    setListenBacklogSize(LISTEN_BACKLOG);
    connect(this, &QTcpServer::acceptError, this, [this](QAbstractSocket::SocketError) {
        // Qt has paused accepting already; try again once some descriptors may be free.
        pauseAccepting();
        if (!_complained)
            qCWarning(lcHttp).noquote()
                << "cannot accept connections:" << errorString() << "- pausing";
        _complained = true;
        QTimer::singleShot(RESUME_MS, this, [this]() { resumeAccepting(); });
    });
}

void HttpListener::incomingConnection(qintptr descriptor)
{
    // An accepted connection ends the run of failures, so the next error warns again.
    _complained = false;
    _accept(descriptor);
}
