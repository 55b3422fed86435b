/*
 * Turns the two raw texts of a word into trimmed fields, using StudyTextRules to cut each text and
 * then splitting the content here. The nag text leads; the sentence text adds the examples and
 * fills in a missing pronunciation.
 */
#include "DictionaryEntry.h"

#include "base/StudyTextRules.h"

DictionaryEntry DictionaryEntry::fromTexts(const QString &nagText, const QString &sentenceText)
{
    const StudyItem nag = StudyTextRules::extractStudyItem(nagText);
    DictionaryEntry e;
    e.headword = nag.title.trimmed();
    e.pron = nag.pron.trimmed();
    // A one-letter translation keeps its line feed in the app's cut.
    e.translation = nag.trans.trimmed();

    // The first "#" ends the explanation and starts the related words: "a^b#cat, dog,cat" gives
    // "ab" with cat and dog, the repeat dropped.
    const qsizetype hash = nag.content.indexOf(u'#');
    QString explanation = hash < 0 ? nag.content : nag.content.left(hash);
    explanation.remove(u'^');
    explanation.remove(u'|');
    e.explanation = explanation.trimmed();
    if (hash >= 0) {
        for (const QString &word : nag.content.mid(hash + 1).split(u',')) {
            const QString w = word.simplified();
            if (!w.isEmpty() && !e.related.contains(w))
                e.related.append(w);
        }
    }

    if (!sentenceText.isEmpty()) {
        const StudyItem sen = StudyTextRules::extractStudyItem(sentenceText);
        if (e.pron.isEmpty())
            e.pron = sen.pron.trimmed();
        // English lines, each followed by its Korean line.
        QStringList lines;
        for (const QString &line : sen.content.split(u'\n')) {
            if (!line.trimmed().isEmpty())
                lines.append(line.trimmed());
        }
        // Blank lines are already gone, so they cannot shift the pairs. Three lines give two
        // pairs, the second with an empty Korean part.
        for (qsizetype i = 0; i < lines.size(); i += 2)
            e.sentences.append({lines.at(i), i + 1 < lines.size() ? lines.at(i + 1) : QString()});
    }
    return e;
}
