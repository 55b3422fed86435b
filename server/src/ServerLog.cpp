/*
 * Collects log lines in one buffer and writes it to stderr. Once install() has run, Qt messages
 * and the lines given to info() meet in append(), which stamps each one and then flushes or leaves
 * that to a timer. flush() also resets the time and the flag that append() decides by.
 */
#include "ServerLog.h"

#include <QByteArray>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcServer, "vembrik.server")

namespace {

QByteArray buffer;
bool installed = false;
qint64 lastFlushMs = 0;
bool flushPending = false;
time_t stampSecond = -1;
char stamp[32];

qint64 monotonicMs()
{
    // Monotonic, so a change of the system time does not disturb the flush interval.
    timespec t;
    ::clock_gettime(CLOCK_MONOTONIC_COARSE, &t);
    return qint64(t.tv_sec) * 1000 + t.tv_nsec / 1000000;
}

void appendTime()
{
    timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    if (now.tv_sec != stampSecond) {
        stampSecond = now.tv_sec;
        tm local;
        ::localtime_r(&now.tv_sec, &local);
        std::strftime(stamp, sizeof stamp, "%Y-%m-%dT%H:%M:%S", &local);
    }
    const int ms = int(now.tv_nsec / 1000000);
    // 47 ms gives ".047 ". There is no closing zero, so the size is passed along below.
    const char fraction[] = {'.', char('0' + ms / 100), char('0' + ms / 10 % 10),
                             char('0' + ms % 10), ' '};
    buffer.append(stamp).append(fraction, sizeof fraction);
}

void append(QtMsgType type, const QByteArray &message)
{
    appendTime();
    if (type == QtWarningMsg)
        buffer.append("warning ");
    else if (type == QtCriticalMsg || type == QtFatalMsg)
        buffer.append("error ");
    buffer.append(message).append('\n');
    const qint64 now = monotonicMs();
    if (type >= QtWarningMsg || buffer.size() > ServerLog::MAX_BUFFERED ||
        now - lastFlushMs >= ServerLog::FLUSH_MS) {
        ServerLog::flush();
    } else if (!flushPending) {
        // Keeps later lines from starting more timers until a flush clears it.
        flushPending = true;
        QTimer::singleShot(ServerLog::FLUSH_MS, Qt::CoarseTimer, &ServerLog::flush);
    }
}

void handler(QtMsgType type, const QMessageLogContext &, const QString &message)
{
    append(type, message.toUtf8());
}

} // namespace

void ServerLog::install()
{
    buffer.reserve(MAX_BUFFERED + 1024);
    qInstallMessageHandler(handler);
    installed = true;
}

void ServerLog::info(const QByteArray &line)
{
    // append() does not look at the category's filter, so it is checked here.
    if (!lcServer().isInfoEnabled())
        return;
    if (installed)
        append(QtInfoMsg, line);
    else
        qCInfo(lcServer, "%s", line.constData());
}

void ServerLog::flush()
{
    flushPending = false;
    lastFlushMs = monotonicMs();
    qsizetype done = 0;
    while (done < buffer.size()) {
        // write() may take only a part, and the loop goes on from there. If it fails, clear()
        // drops the rest.
        const ssize_t n =
            ::write(STDERR_FILENO, buffer.constData() + done, size_t(buffer.size() - done));
        if (n <= 0)
            break;
        done += n;
    }
    buffer.clear();
}
