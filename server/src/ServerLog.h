#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcServer)

// The binary's log on stderr, one line a message with its local time.
// Lines are gathered and written at most every FLUSH_MS (a write a request
// costs as much as the request); warnings and a first line after a quiet
// spell go out at once.
namespace ServerLog {
void install();
void flush();
// One info line of lcServer: straight into the buffer once installed (no
// formatting through Qt's logging), else through qCInfo.
void info(const QByteArray &line);
constexpr int FLUSH_MS = 50;
constexpr qsizetype MAX_BUFFERED = 64 * 1024;
} // namespace ServerLog
