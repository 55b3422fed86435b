#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// One syllable of a lexicon entry: its ARPAbet phones (lower case, as
// festival's CMU lexicon writes them) and whether the lexicon stresses it.
struct LexiconSyllable
{
    QStringList phones;
    bool stressed = false;
};

// ARPAbet syllables in the American notation of learners' dictionaries:
// "ˈ" at the start of the primary syllable, "ˌ" only on stressed syllables
// before it, r kept after vowels (ɑːr, ɜːr, ər), r not ɹ, no flap.
class ArpabetIpa
{
public:
    // primary is the index of the syllable with the main stress; a word of
    // one syllable is printed without a mark. Empty for an unknown phone.
    static QString toIpa(const QList<LexiconSyllable> &syllables, int primary);

    // festival's CMU lexicon stresses syllables without telling primary from
    // secondary. The hint is another reading's main stress (its syllable and
    // its count of syllables, -1 for none); the stressed syllable nearest to
    // it is the primary. Without a hint, the first stressed one.
    static int primaryOf(const QList<LexiconSyllable> &syllables, int hintSyllable, int hintCount);
};
