#pragma once

#include <QString>
#include <QUrl>

// The contact mail the settings screen opens: a report about the device and
// the version, addressed to support.
class ContactMail
{
public:
    static inline const QString SUBJECT = QStringLiteral("[APP_REPORT] 벰브릭 영단어 ");
    static inline const QString PROMPT = QStringLiteral("전달하실 내용을 작성해주세요.");
    static constexpr int RULE_LENGTH = 19;

    // "iOS" when the maker text names iOS, "Android" otherwise.
    static QString platformWord(const QString &maker);
    // The lines of the body; the mail link joins them with CRLF.
    static QStringList bodyLines(const QString &maker, const QString &version);
    // A mailto link with subject and body percent-encoded (RFC 6068).
    static QUrl mailUrl(const QString &address, const QString &maker, const QString &version);
};
