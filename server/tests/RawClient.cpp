/*
 * Drives one TCP connection to a loopback port with plain POSIX sockets. The constructor connects
 * while the socket still blocks and then makes it non-blocking, so later waits go through poll()
 * with a time limit. readSome() is the one place that reads: it adds to _in and sets _closed, and
 * the other methods call it to notice a hang-up. A failed connection leaves _fd at -1.
 */
#include "RawClient.h"

#include <QList>

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

RawClient::RawClient(quint16 port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(port);
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr) != 0) {
        ::close(fd);
        return;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    _fd = fd;
}

RawClient::~RawClient()
{
    if (_fd >= 0)
        ::close(_fd);
}

bool RawClient::readSome(int ms)
{
    if (_fd < 0 || _closed)
        return false;
    pollfd p{_fd, POLLIN, 0};
    if (::poll(&p, 1, ms) <= 0)
        return false;
    char buf[64 * 1024];
    // Reads until recv would block. An end of stream or a hard error such as a reset sets _closed,
    // and what came before it stays in _in.
    for (;;) {
        const ssize_t n = ::recv(_fd, buf, sizeof buf, 0);
        if (n > 0) {
            // Beyond 1 MiB bytes are still read but dropped, so the server is not held up and
            // memory stays bounded.
            if (_in.size() < 1024 * 1024)
                _in.append(buf, n);
            continue;
        }
        if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK))
            _closed = true;
        return true;
    }
}

bool RawClient::send(const QByteArray &data, int ms)
{
    if (_fd < 0)
        return false;
    QElapsedTimer t;
    t.start();
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n =
            ::send(_fd, data.constData() + done, size_t(data.size() - done), MSG_NOSIGNAL);
        if (n > 0) {
            done += n;
            continue;
        }
        if (errno != EAGAIN && errno != EWOULDBLOCK)
            return false;
        // Full: take what the server answered meanwhile, then wait for room.
        readSome(0);
        if (_closed || t.elapsed() > ms)
            return false;
        pollfd p{_fd, POLLOUT, 0};
        ::poll(&p, 1, 50);
    }
    return true;
}

void RawClient::finishSending()
{
    // Only the write half closes; the answer can still be read.
    if (_fd >= 0)
        ::shutdown(_fd, SHUT_WR);
}

void RawClient::receive(int ms)
{
    QElapsedTimer t;
    t.start();
    while (!_closed && t.elapsed() < ms) {
        if (!readSome(int(ms - t.elapsed())))
            return;
        if (!_in.isEmpty())
            return;
    }
}

bool RawClient::waitClosed(int ms)
{
    QElapsedTimer t;
    t.start();
    // The clock may pass ms after the loop's check, and poll() takes a negative time as "wait for
    // ever", hence at least 1.
    while (!_closed && t.elapsed() < ms)
        readSome(int(qMax<qint64>(1, ms - t.elapsed())));
    return _closed;
}

qint64 RawClient::trickleUntilClosed(const QByteArray &bytes, int stepMs, int ms)
{
    QElapsedTimer t;
    t.start();
    qsizetype next = 0;
    while (t.elapsed() < ms) {
        if (next < bytes.size()) {
            // A byte that could not be sent is tried again in the next step.
            if (::send(_fd, bytes.constData() + next, 1, MSG_NOSIGNAL) == 1)
                ++next;
        }
        readSome(stepMs);
        if (_closed)
            return t.elapsed();
    }
    return -1;
}

bool RawClient::closedByServer()
{
    readSome(0);
    return _closed;
}

int RawClient::status() const
{
    if (!_in.startsWith("HTTP/1."))
        return 0;
    // "HTTP/1.1 404 Not Found" splits at the spaces, and the second part gives 404.
    const QList<QByteArray> parts = _in.left(_in.indexOf('\r')).split(' ');
    return parts.size() >= 2 ? parts.at(1).toInt() : 0;
}
