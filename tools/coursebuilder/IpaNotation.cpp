/*
 * Checks IPA against the course notation and turns espeak-ng's IPA into it. The check walks the
 * text from left to right, trying the known wrong spellings before the allowed symbols, and
 * collects what fits neither. The conversion replaces symbols in steps, then mends long vowels
 * letter by letter, and last counts the syllables to see whether stress marks are wanted. That
 * count comes from the same routine that finds the main stress in espeak-ng's own output, so it
 * has to understand both notations.
 */
#include "IpaNotation.h"

#include <QHash>

namespace {

// Longest first: a vowel with its length mark, a diphthong, an affricate.
const QStringList SYMBOLS = {u"ɜːr"_qs, u"iː"_qs, u"ɑː"_qs, u"ɔː"_qs, u"uː"_qs, u"eɪ"_qs, u"aɪ"_qs,
                             u"ɔɪ"_qs,  u"oʊ"_qs, u"aʊ"_qs, u"tʃ"_qs, u"dʒ"_qs, u"ɪ"_qs,  u"e"_qs,
                             u"æ"_qs,   u"ʌ"_qs,  u"ə"_qs,  u"i"_qs,  u"u"_qs,  u"ʊ"_qs,  u"p"_qs,
                             u"b"_qs,   u"t"_qs,  u"d"_qs,  u"k"_qs,  u"ɡ"_qs,  u"f"_qs,  u"v"_qs,
                             u"θ"_qs,   u"ð"_qs,  u"s"_qs,  u"z"_qs,  u"ʃ"_qs,  u"ʒ"_qs,  u"h"_qs,
                             u"m"_qs,   u"n"_qs,  u"ŋ"_qs,  u"l"_qs,  u"r"_qs,  u"j"_qs,  u"w"_qs,
                             u"ˈ"_qs,   u"ˌ"_qs,  u" "_qs,  u"-"_qs};

// What to write instead of the symbols espeak-ng and British dictionaries use.
const QList<QPair<QString, QString>> INSTEAD = {
    {u"ɜː"_qs, u"ɜːr"_qs}, {u"oː"_qs, u"ɔː"_qs}, {u"ɹ"_qs, u"r"_qs}, {u"ɾ"_qs, u"t or d"_qs},
    {u"ᵻ"_qs, u"ɪ"_qs},    {u"ɐ"_qs, u"ə"_qs},   {u"ʔ"_qs, u"t"_qs}, {u"ɚ"_qs, u"ər"_qs},
    {u"ɝ"_qs, u"ɜːr"_qs},  {u"ɛ"_qs, u"e"_qs},   {u"g"_qs, u"ɡ"_qs}, {u"ɒ"_qs, u"ɑː"_qs},
    {u"əʊ"_qs, u"oʊ"_qs},  {u":"_qs, u"ː"_qs},   {u"ɫ"_qs, u"l"_qs}};

// Holds espeak-ng's vowels as well as the course's, since syllables are counted in both notations.
const QString VOWELS = u"aeiouæɑɒɔəɚɛɜɝɪʊʌɐᵻɨɵ"_qs;
// A combining mark: it follows the consonant it makes syllabic.
const QString SYLLABIC = u"\u0329"_qs;

bool isVowel(QChar c)
{
    return VOWELS.contains(c);
}

} // namespace

QStringList IpaNotation::problems(const QString &ipa)
{
    QStringList out;
    // Each finding is listed once, however often the text repeats it.
    auto note = [&out](const QString &p) {
        if (!out.contains(p))
            out << p;
    };
    for (qsizetype at = 0; at < ipa.size();) {
        bool known = false;
        // These go first, or the ə of "əʊ" would pass as a symbol of its own and leave the ʊ to
        // pass after it.
        for (const auto &[wrong, right] : INSTEAD) {
            // ɜː is right only with its r.
            if (ipa.mid(at, wrong.size()) == wrong &&
                !(wrong == u"ɜː" && ipa.mid(at, 3) == u"ɜːr")) {
                note(u"\"%1\" (write %2)"_qs.arg(wrong, right));
                at += wrong.size();
                known = true;
                break;
            }
        }
        if (known)
            continue;
        // The first match wins, so the list's order matters: with "t" ahead of "tʃ" the affricate
        // would be read as two sounds.
        for (const QString &s : SYMBOLS) {
            if (ipa.mid(at, s.size()) == s) {
                at += s.size();
                known = true;
                break;
            }
        }
        if (!known) {
            // A character outside the basic plane takes two code units; they are reported and
            // skipped together.
            note(u"\"%1\""_qs.arg(ipa.mid(at, ipa.at(at).isHighSurrogate() ? 2 : 1)));
            at += ipa.at(at).isHighSurrogate() ? 2 : 1;
        }
    }
    if (ipa.endsWith(u'ˈ') || ipa.endsWith(u'ˌ'))
        note(u"a stress mark at the end"_qs);
    return out;
}

QString IpaNotation::fromEspeak(const QString &ipa, const QString &spelling)
{
    QString s = ipa;
    // The flap stands for the letter the word is spelt with.
    const QString lower = spelling.toLower();
    // One choice serves the whole word: "ladder" has a d and no t and gets d; "water", or a word
    // with both letters or neither, gets t.
    const QString flap = lower.contains(u'd') && !lower.contains(u't') ? u"d"_qs : u"t"_qs;
    s.replace(u"ɾ"_qs, flap);
    // Syllabic consonants with their schwa, the glottal stop as the t it is.
    s.replace(u"ʔn"_qs + SYLLABIC, u"tən"_qs);
    s.replace(u"ʔ"_qs, u"t"_qs);
    // With the glottal stop already a t, "bʌʔn̩" ends as "bʌtən".
    for (const QChar c : {u'n', u'l', u'm'})
        s.replace(QString(c) + SYLLABIC, u"ə"_qs + c);
    s.remove(SYLLABIC);
    const QList<QPair<QString, QString>> replacements = {
        {u"ɜːɹ"_qs, u"ɜːr"_qs}, {u"ɝ"_qs, u"ɜːr"_qs}, {u"ɚ"_qs, u"ər"_qs}, {u"oːɹ"_qs, u"ɔːr"_qs},
        {u"oː"_qs, u"ɔː"_qs},   {u"əʊ"_qs, u"oʊ"_qs}, {u"ɹ"_qs, u"r"_qs},  {u"ᵻ"_qs, u"ɪ"_qs},
        {u"ɐ"_qs, u"ə"_qs},     {u"ɛ"_qs, u"e"_qs},   {u"ɒ"_qs, u"ɑː"_qs}, {u"ɫ"_qs, u"l"_qs},
        {u"g"_qs, u"ɡ"_qs},     {u":"_qs, u"ː"_qs}};
    // The pairs run in list order, each over the result of those before it.
    for (const auto &[from, to] : replacements)
        s.replace(from, to);
    // Non-rhotic ɜː and bare ɑ, ɔ, ɜ get their American shape.
    QString out;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        const QChar next = i + 1 < s.size() ? s.at(i + 1) : QChar();
        out += c;
        // The ɔ of ɔɪ stays short, being half of a diphthong.
        const bool bare =
            (c == u'ɑ' || c == u'ɔ' || c == u'ɜ') && next != u'ː' && !(c == u'ɔ' && next == u'ɪ');
        if (bare)
            out += u'ː';
        // True once the length mark of an ɜ is written, whether just added or already there.
        // "bɜːd" gets its r after the ː and becomes "bɜːrd"; "bɜrd" gets only the ː, as its r
        // follows.
        const bool longEr = (c == u'ɜ' && bare) || (c == u'ː' && i > 0 && s.at(i - 1) == u'ɜ');
        if (longEr && next != u'r')
            out += u'r';
    }
    // One syllable: dictionaries print no mark.
    int count = 0;
    // Only the count is wanted here; the stressed syllable is ignored.
    primarySyllable(out, &count);
    if (count <= 1) {
        out.remove(u'ˈ');
        out.remove(u'ˌ');
    }
    return out;
}

// The result counts from 0. A mark is remembered across consonants until the next nucleus, so it
// may stand before the vowel or at the syllable's start. In "bˈʌʔn̩" the ʌ is syllable 0 and takes
// the stress, the n̩ is the second nucleus, and the count is 2. count must not be null.
int IpaNotation::primarySyllable(const QString &espeakIpa, int *count)
{
    static const QStringList diphthongs = {u"eɪ"_qs, u"aɪ"_qs, u"ɔɪ"_qs, u"oʊ"_qs, u"aʊ"_qs,
                                           u"əʊ"_qs, u"ɪə"_qs, u"eə"_qs, u"ʊə"_qs};
    int syllables = 0;
    int primary = -1;
    bool marked = false;
    for (qsizetype i = 0; i < espeakIpa.size(); ++i) {
        const QChar c = espeakIpa.at(i);
        if (c == u'ˈ') {
            marked = true;
            continue;
        }
        const bool syllabic = i + 1 < espeakIpa.size() && espeakIpa.at(i + 1) == SYLLABIC.at(0);
        if (!isVowel(c) && !syllabic)
            continue;
        // Only the first main stress counts; a later one leaves the result alone.
        if (marked && primary < 0)
            primary = syllables;
        marked = false;
        ++syllables;
        // A diphthong, a length mark or a syllabic mark belongs to this nucleus.
        if (i + 1 < espeakIpa.size() && diphthongs.contains(espeakIpa.mid(i, 2)))
            ++i;
        while (i + 1 < espeakIpa.size() &&
               (espeakIpa.at(i + 1) == u'ː' || espeakIpa.at(i + 1) == SYLLABIC.at(0)))
            ++i;
    }
    *count = syllables;
    return primary;
}
