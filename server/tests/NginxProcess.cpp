/*
 * Runs a real nginx as a child process for a test. start() fills in a configuration, writes it to
 * the test's folder, launches nginx on it and polls the port until a connection succeeds. stop()
 * ends the process, and the destructor calls it too. Both work on one QProcess, so a second
 * start() needs a stop() before it.
 */
#include "NginxProcess.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTcpSocket>
#include <QThread>

NginxProcess::~NginxProcess()
{
    stop();
}

QString NginxProcess::executable()
{
    // With a folder list given, findExecutable looks there and not in PATH.
    return QStandardPaths::findExecutable(QStringLiteral("nginx"), {QStringLiteral("/usr/sbin")});
}

QString NginxProcess::confDir()
{
    return QStringLiteral(VEMBRIK_NGINX_DIR);
}

bool NginxProcess::start(const QString &dir, const QString &httpBody, quint16 port, QString *error)
{
    // Without daemon and master the child is nginx itself, so stop() signals the process that
    // holds the port. The three-argument arg() fills everything in one pass, so a "%1" inside
    // httpBody stays as it is.
    const QString conf = QStringLiteral(R"(daemon off;
master_process off;
worker_processes 1;
pid %1/nginx.pid;
error_log %1/error.log warn;
events { worker_connections 512; }
http {
    client_body_temp_path %1/tmp-body;
    proxy_temp_path %1/tmp-proxy;
    fastcgi_temp_path %1/tmp-fastcgi;
    uwsgi_temp_path %1/tmp-uwsgi;
    scgi_temp_path %1/tmp-scgi;
    include %2/vembrik-http.conf;
%3
}
)")
                             .arg(dir, confDir(), httpBody);
    QFile f(dir + QStringLiteral("/nginx.conf"));
    if (!f.open(QIODevice::WriteOnly) || f.write(conf.toUtf8()) != conf.toUtf8().size()) {
        *error = QStringLiteral("cannot write %1").arg(f.fileName());
        return false;
    }
    // Closing flushes the text to disk before nginx reads it.
    f.close();
    _process.setProcessChannelMode(QProcess::MergedChannels);
    _process.start(executable(), {QStringLiteral("-p"), dir, QStringLiteral("-c"), f.fileName(),
                                  QStringLiteral("-e"), dir + QStringLiteral("/error.log")});
    if (!_process.waitForStarted()) {
        *error = _process.errorString();
        return false;
    }
    const QDeadlineTimer deadline(5000);
    // An nginx that exits early, say over a bad configuration, ends the wait before the 5 seconds
    // are up.
    while (!deadline.hasExpired() && _process.state() == QProcess::Running) {
        QTcpSocket probe;
        probe.connectToHost(QStringLiteral("127.0.0.1"), port);
        if (probe.waitForConnected(100))
            return true;
        QThread::msleep(20);
    }
    QFile log(dir + QStringLiteral("/error.log"));
    (void)log.open(QIODevice::ReadOnly);
    *error = QStringLiteral("nginx did not start: %1%2")
                 .arg(QString::fromUtf8(_process.readAll()), QString::fromUtf8(log.readAll()));
    stop();
    return false;
}

void NginxProcess::stop()
{
    if (_process.state() == QProcess::NotRunning)
        return;
    _process.terminate();
    if (!_process.waitForFinished(3000))
        _process.kill();
    // Also collects the process after a kill.
    _process.waitForFinished(1000);
}
