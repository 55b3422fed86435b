#pragma once

#include "ArpabetIpa.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

// festival's CMU lexicon (Debian festlex-cmu): syllabified ARPAbet with the
// stressed syllables marked. Only the entries of the words asked for are
// kept.
class CmuLexicon
{
public:
    static inline const QString DEFAULT_PATH =
        QStringLiteral("/usr/share/festival/dicts/cmu/cmudict-0.4.out");

    struct Entry
    {
        QString partOfSpeech; // "n", "v", "j", ... or "nil"
        QList<LexiconSyllable> syllables;
    };

    // Reads the entries of these words (any case); false with a message when
    // the file cannot be read.
    bool load(const QString &path, const QSet<QString> &words, QString *error);

    // The entry for a word: the verb's where the lexicon tells a verb from a
    // noun or adjective ("record", "present") and verb is true, the other
    // one otherwise. Nothing when the lexicon lacks the word.
    const Entry *find(const QString &word, bool verb) const;

    // Parses one line of the lexicon; false for anything else.
    static bool parseLine(const QString &line, QString *word, Entry *entry);

    // Identifies the file read, for the input hash of the pronunciations.
    QString signature() const { return _signature; }

private:
    QHash<QString, QList<Entry>> _entries; // by lower-case word
    QString _signature;
};
