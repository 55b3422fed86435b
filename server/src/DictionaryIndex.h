#pragma once

#include "DictionaryEntry.h"

#include <QElapsedTimer>
#include <QHash>
#include <QString>
#include <optional>

// Headword (case-insensitive, trimmed) to file number over the nag texts of a
// content tree. Built on first use; rebuilt when the texts change, which is
// looked at no more often than every recheckMs (a listing and a stat a file).
class DictionaryIndex
{
public:
    explicit DictionaryIndex(const QString &canonicalRoot, int recheckMs = 2000);

    // The entry of a headword, read from the tree now; nothing when unknown.
    std::optional<DictionaryEntry> lookup(const QString &query);

    int size() const { return int(_numbers.size()); }

    static QString key(const QString &text) { return text.simplified().toCaseFolded(); }

    // Texts larger than this are not a course word's and are skipped.
    static constexpr qint64 MAX_TEXT_BYTES = 64 * 1024;

private:
    struct Stamp
    {
        qsizetype files = -1;
        qint64 newest = 0;
        qint64 bytes = 0;
        bool operator==(const Stamp &o) const
        {
            return files == o.files && newest == o.newest && bytes == o.bytes;
        }
    };

    void refreshIfStale();
    Stamp stamp() const;
    void rebuild();
    QString readText(const QString &folder, const QString &name) const;

    QString _root;
    int _recheckMs;
    QElapsedTimer _sinceCheck;
    Stamp _stamp;
    QHash<QString, int> _numbers;
};
