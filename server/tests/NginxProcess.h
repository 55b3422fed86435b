#pragma once

#include <QProcess>
#include <QString>

// Real nginx on loopback for the tests, with the repository's configuration:
// it writes an nginx.conf of its own into a folder of the test's (the http
// block takes vembrik-http.conf; the test gives its upstreams and server
// blocks), runs nginx in the foreground and stops it when it goes.
class NginxProcess
{
public:
    NginxProcess() = default;
    ~NginxProcess();
    NginxProcess(const NginxProcess &) = delete;
    NginxProcess &operator=(const NginxProcess &) = delete;

    // nginx's path, or empty when it is not installed.
    static QString executable();
    // The repository's server/nginx, whose files the tests include.
    static QString confDir();

    // Writes dir/nginx.conf around httpBody and starts nginx; true once it
    // takes connections on port, else false with error saying why.
    bool start(const QString &dir, const QString &httpBody, quint16 port, QString *error);
    void stop();

private:
    QProcess _process;
};
