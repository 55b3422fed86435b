#pragma once

#include <QString>
#include <QStringList>

// The IPA the course prints: American learners' dictionary notation (iː ɪ e
// æ ɑː ɔː ʊ uː ʌ ɜːr ə ər i u eɪ aɪ ɔɪ oʊ aʊ, r and no ɹ, t or d for the flap,
// stress marks at syllable starts).
class IpaNotation
{
public:
    // What in ipa is not in the notation, each with what to write instead,
    // e.g. "\"ɹ\" (write r)". Empty when all is well.
    static QStringList problems(const QString &ipa);

    // espeak-ng's en-us IPA, marks already at syllable starts, in the
    // notation; spelling tells t from d where espeak-ng has the flap.
    static QString fromEspeak(const QString &ipa, const QString &spelling);

    // The syllable espeak-ng gives the main stress ("ˈ" right before its
    // vowel, as espeak-ng writes it) and its count of syllables; -1 when
    // it marks none.
    static int primarySyllable(const QString &espeakIpa, int *count);
};
