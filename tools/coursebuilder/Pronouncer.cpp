/*
 * Gives a course row its IPA text by one of two routes. init() loads the entries of the rows'
 * words and has to run before make() or inLexicon() looks one up. make() converts the lexicon's
 * entry where that works, and otherwise runs espeak-ng and refuses a result that IpaNotation finds
 * problems in.
 */
#include "Pronouncer.h"

#include "IpaNotation.h"
#include "SpeechTools.h"
#include "StressMarks.h"

#include <QSet>

namespace {

// Bump when the mapping or the choice of entry changes.
const QString RECIPE = QStringLiteral("cmu-dictionary-ipa 1");

} // namespace

bool Pronouncer::init(const QList<CourseRow> &rows, const QString &lexiconPath, QString *error)
{
    QSet<QString> words;
    for (const CourseRow &row : rows)
        words.insert(row.word);
    return _lexicon.load(lexiconPath, words, error);
}

QString Pronouncer::signature(const SpeechTools &tools) const
{
    return QStringLiteral("%1 | %2 | %3")
        .arg(tools.synthesiserSignature(), _lexicon.signature(), RECIPE);
}

bool Pronouncer::isVerb(const QString &ko)
{
    // Text after the first comma has no say: "증가, 늘리다" gives false.
    return ko.section(u',', 0, 0).trimmed().endsWith(u'다');
}

bool Pronouncer::inLexicon(const CourseRow &row) const
{
    const CmuLexicon::Entry *entry = _lexicon.find(row.word, isVerb(row.ko));
    // An entry that converts to nothing counts as absent, which sends make() to espeak-ng.
    return entry && !ArpabetIpa::toIpa(entry->syllables, -1).isEmpty();
}

bool Pronouncer::make(const CourseRow &row, const SpeechTools &tools, QString *ipa,
                      QString *error) const
{
    if (inLexicon(row)) {
        const CmuLexicon::Entry *entry = _lexicon.find(row.word, isVerb(row.ko));
        int stressed = 0;
        for (const LexiconSyllable &s : entry->syllables)
            stressed += s.stressed ? 1 : 0;
        int hint = -1;
        int count = 0;
        // With one stressed syllable or none there is no choice to make, so the lexicon route
        // starts espeak-ng only from two upwards. Its main stress serves as a hint for
        // primaryOf(); the transcription still comes from the entry.
        if (stressed > 1) {
            QString raw;
            if (!tools.espeakIpa(row.word, &raw, error))
                return false;
            hint = IpaNotation::primarySyllable(raw, &count);
        }
        *ipa = ArpabetIpa::toIpa(entry->syllables,
                                 ArpabetIpa::primaryOf(entry->syllables, hint, count));
        return true;
    }
    QString raw;
    if (!tools.espeakIpa(row.word, &raw, error))
        return false;
    *ipa = IpaNotation::fromEspeak(StressMarks::toSyllableStart(raw), row.word);
    const QStringList problems = IpaNotation::problems(*ipa);
    if (!problems.isEmpty()) {
        *error = QStringLiteral("espeak-ng's pronunciation of \"%1\", %2, holds %3: give the word "
                                "a \"pron\" in the source")
                     .arg(row.word, *ipa, problems.join(QStringLiteral(", ")));
        return false;
    }
    return true;
}
