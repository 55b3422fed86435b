/*
 * Carries a process signal into the Qt event loop over a socket pair kept in a file-wide array.
 * The handler writes the signal number to end 0, and a notifier on end 1 wakes a reader that emits
 * it. The array is shared, so only one instance may live at a time.
 */
#include "TerminationSignals.h"

#include <QSocketNotifier>

#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int pipeEnds[2] = {-1, -1};
constexpr int SIGNALS[] = {SIGTERM, SIGINT, SIGHUP};

} // namespace

TerminationSignals::TerminationSignals(QObject *parent) : QObject(parent)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, pipeEnds) != 0)
        return;
    ::fcntl(pipeEnds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(pipeEnds[1], F_SETFL, O_NONBLOCK);
    _notifier = new QSocketNotifier(pipeEnds[1], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);
    // Installed only once both ends exist, so the handler has somewhere to write; after a failed
    // socketpair the earlier dispositions stay.
    struct sigaction action = {};
    action.sa_handler = &TerminationSignals::handle;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int s : SIGNALS)
        ::sigaction(s, &action, nullptr);
}

TerminationSignals::~TerminationSignals()
{
    // Defaults return before the ends close, or a late signal would write to a closed descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int s : SIGNALS)
        ::sigaction(s, &action, nullptr);
    for (int &fd : pipeEnds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::handle(int signal)
{
    const unsigned char byte = static_cast<unsigned char>(signal);
    // Only async-signal-safe calls here; a full pipe drops a repeated signal.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[0], &byte, 1);
}

void TerminationSignals::onReadable()
{
    unsigned char byte = 0;
    // Ends when the non-blocking read finds nothing left, so signals that queued up together are
    // each emitted.
    while (::read(pipeEnds[1], &byte, 1) == 1)
        emit received(int(byte));
}
