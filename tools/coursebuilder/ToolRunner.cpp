/*
 * Starts one program, hands it the whole input, waits for its end and turns the outcome into a
 * Result. Each failure returns early with a message and ok still false; a normal exit with code 0
 * is the one way to ok. Output is read after the process ends, so a timed-out tool leaves both
 * output fields empty.
 */
#include "ToolRunner.h"

#include <QFileInfo>
#include <QProcess>

namespace {

// The end of the tool's message: enough to see why, not a whole log.
QString tail(const QByteArray &bytes)
{
    QString s = QString::fromLocal8Bit(bytes).trimmed();
    if (s.size() > 600)
        s = QStringLiteral("...") + s.right(600);
    return s.isEmpty() ? QStringLiteral("(no message)") : s;
}

} // namespace

ToolRunner::Result ToolRunner::run(const QString &program, const QStringList &arguments,
                                   const QByteArray &input, int timeoutMs)
{
    Result r;
    const QString name = QFileInfo(program).fileName();
    QProcess p;
    p.setProgram(program);
    p.setArguments(arguments);
    p.start(QIODevice::ReadWrite);
    if (!p.waitForStarted(30000)) {
        r.error = QStringLiteral("cannot start %1: %2").arg(name, p.errorString());
        return r;
    }
    if (!input.isEmpty())
        p.write(input);
    // Sends end of input once the pending bytes are written; a tool reading to the end would
    // otherwise wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished(5000);
        r.error = QStringLiteral("%1 did not finish within %2 s").arg(name).arg(timeoutMs / 1000);
        return r;
    }
    r.output = p.readAllStandardOutput();
    r.errorOutput = p.readAllStandardError();
    const QByteArray &err = r.errorOutput;
    if (p.exitStatus() != QProcess::NormalExit) {
        r.error = QStringLiteral("%1 crashed: %2").arg(name, tail(err));
        return r;
    }
    if (p.exitCode() != 0) {
        // With nothing on standard error, the message is taken from standard output.
        r.error = QStringLiteral("%1 failed (exit code %2): %3")
                      .arg(name)
                      .arg(p.exitCode())
                      .arg(tail(err.isEmpty() ? r.output : err));
        return r;
    }
    r.ok = true;
    return r;
}
