#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// Runs one external tool to its end: an argument list, never a shell, so that
// course text cannot change what runs. Safe to call from worker threads.
class ToolRunner
{
public:
    struct Result
    {
        bool ok = false;
        QByteArray output;      // standard output
        QByteArray errorOutput; // standard error, kept also on success
        QString error;          // why it failed, with the tool's own message
    };

    static constexpr int DEFAULT_TIMEOUT_MS = 120000;

    // input is written to the tool's standard input, which is then closed.
    static Result run(const QString &program, const QStringList &arguments,
                      const QByteArray &input = {}, int timeoutMs = DEFAULT_TIMEOUT_MS);
};
