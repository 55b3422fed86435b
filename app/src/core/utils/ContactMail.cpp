#include "utils/ContactMail.h"

#include <QStringList>

QString ContactMail::platformWord(const QString &maker)
{
    return maker.contains(QLatin1String("iOS")) ? QStringLiteral("iOS") : QStringLiteral("Android");
}

QStringList ContactMail::bodyLines(const QString &maker, const QString &version)
{
    return {QStringLiteral("-info:") + platformWord(maker) + QLatin1Char('(') + version +
                QLatin1Char(')'),
            QString(RULE_LENGTH, QLatin1Char('-')), QString(), PROMPT};
}

QUrl ContactMail::mailUrl(const QString &address, const QString &maker, const QString &version)
{
    // Every reserved character is escaped, so "&", "=", "+" or "#" in a text
    // cannot end a field early; mail handlers expect CRLF between lines.
    const QByteArray subject = QUrl::toPercentEncoding(SUBJECT);
    const QByteArray body =
        QUrl::toPercentEncoding(bodyLines(maker, version).join(QStringLiteral("\r\n")));
    const QByteArray to = QUrl::toPercentEncoding(address, "@");
    return QUrl::fromEncoded("mailto:" + to + "?subject=" + subject + "&body=" + body,
                             QUrl::StrictMode);
}
