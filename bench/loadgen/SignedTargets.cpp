/*
 * Sends one encrypted POST per path over a single blocking connection and decrypts each answer
 * into a link's path and query. Paths are handled strictly in turn, so the targets come back in
 * the order of the paths. The first failure stops the run: error is filled, so it must not be
 * null, and the targets gathered so far are dropped.
 */
#include "SignedTargets.h"

#include "base/UrlCodec.h"

#include <QTcpSocket>
#include <QUrl>

QStringList SignedTargets::fetch(quint16 port, const QStringList &paths, const QString &key,
                                 int shiftEven, int shiftOdd, QString *error)
{
    QTcpSocket socket;
    socket.connectToHost(QStringLiteral("127.0.0.1"), port);
    if (!socket.waitForConnected(5000)) {
        *error = QStringLiteral("cannot connect to 127.0.0.1:%1").arg(port);
        return {};
    }
    QStringList targets;
    for (const QString &path : paths) {
        const QByteArray body =
            "data=" + QUrl::toPercentEncoding(QString::fromLatin1(
                          UrlCodec::encrypt(UrlCodec::scramble(path, shiftEven, shiftOdd), key)));
        socket.write("POST /10 HTTP/1.1\r\nHost: 127.0.0.1\r\n"
                     "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: " +
                     QByteArray::number(body.size()) + "\r\n\r\n" + body);
        QByteArray answer;
        qsizetype end = -1;
        qint64 length = -1;
        // The 5 seconds apply to each wait for more data, not to the whole answer.
        while (socket.waitForReadyRead(5000)) {
            answer += socket.readAll();
            end = answer.indexOf("\r\n\r\n");
            if (end < 0)
                continue;
            // Looked for once the blank line is in, so the number cannot be cut short;
            // "Content-Length: 42" gives 42.
            const qsizetype at = answer.toLower().indexOf("content-length:");
            if (at >= 0)
                length =
                    answer.mid(at + 15, answer.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            if (length >= 0 && answer.size() >= end + 4 + length)
                break;
        }
        if (end < 0 || length < 0 || !answer.startsWith("HTTP/1.1 200")) {
            *error = QStringLiteral("signing %1 failed: %2")
                         .arg(path, QString::fromLatin1(answer.left(answer.indexOf('\r'))));
            return {};
        }
        const auto plain = UrlCodec::decrypt(answer.mid(end + 4, length), key);
        if (!plain) {
            *error = QStringLiteral("the answer for %1 does not decode (another key?)").arg(path);
            return {};
        }
        const QUrl url(UrlCodec::unscramble(*plain, shiftEven, shiftOdd));
        // Without scheme and host, what remains, such as /a?b=1, fits a GET request line.
        targets.append(
            QString::fromLatin1(url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority)));
    }
    return targets;
}
