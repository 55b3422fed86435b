#include "ArpabetIpa.h"

#include <QHash>

#include <cmath>

namespace {

const QHash<QString, QString> &consonants()
{
    static const QHash<QString, QString> map = {
        {u"b"_qs, u"b"_qs},
        {u"ch"_qs, u"tʃ"_qs},
        {u"d"_qs, u"d"_qs},
        {u"dh"_qs, u"ð"_qs},
        {u"f"_qs, u"f"_qs},
        {u"g"_qs, u"ɡ"_qs},
        {u"hh"_qs, u"h"_qs},
        {u"jh"_qs, u"dʒ"_qs},
        {u"k"_qs, u"k"_qs},
        {u"l"_qs, u"l"_qs},
        {u"m"_qs, u"m"_qs},
        {u"n"_qs, u"n"_qs},
        {u"ng"_qs, u"ŋ"_qs},
        {u"p"_qs, u"p"_qs},
        {u"r"_qs, u"r"_qs},
        {u"s"_qs, u"s"_qs},
        {u"sh"_qs, u"ʃ"_qs},
        {u"t"_qs, u"t"_qs},
        {u"th"_qs, u"θ"_qs},
        {u"v"_qs, u"v"_qs},
        {u"w"_qs, u"w"_qs},
        {u"y"_qs, u"j"_qs},
        {u"z"_qs, u"z"_qs},
        {u"zh"_qs, u"ʒ"_qs},
        // Sets that write the flap or syllabic consonants: dictionaries print
        // the flap as t, and a syllabic consonant with its schwa.
        {u"dx"_qs, u"t"_qs},
        {u"el"_qs, u"əl"_qs},
        {u"em"_qs, u"əm"_qs},
        {u"en"_qs, u"ən"_qs},
        {u"nx"_qs, u"n"_qs}};
    return map;
}

// A vowel as dictionaries print it, stressed or not, and whether an r
// follows it in the same syllable.
QString vowel(const QString &phone, bool stressed, bool beforeR)
{
    if (phone == u"aa")
        return u"ɑː"_qs;
    if (phone == u"ae")
        return u"æ"_qs;
    if (phone == u"ah")
        return stressed ? u"ʌ"_qs : u"ə"_qs;
    if (phone == u"ax")
        return u"ə"_qs;
    if (phone == u"ao")
        return u"ɔː"_qs;
    if (phone == u"aw")
        return u"aʊ"_qs;
    if (phone == u"ay")
        return u"aɪ"_qs;
    if (phone == u"eh")
        return u"e"_qs;
    if (phone == u"er")
        return stressed ? u"ɜːr"_qs : u"ər"_qs;
    if (phone == u"axr")
        return u"ər"_qs;
    if (phone == u"ey")
        return u"eɪ"_qs;
    if (phone == u"ih" || phone == u"ix")
        return u"ɪ"_qs;
    if (phone == u"iy") // "here": hɪr, "city": ˈsɪti
        return beforeR ? u"ɪ"_qs : stressed ? u"iː"_qs : u"i"_qs;
    if (phone == u"ow")
        return u"oʊ"_qs;
    if (phone == u"oy")
        return u"ɔɪ"_qs;
    if (phone == u"uh")
        return u"ʊ"_qs;
    if (phone == u"uw" || phone == u"ux") // "tour" has uh r in the lexicon
        return beforeR ? u"ʊ"_qs : stressed ? u"uː"_qs : u"u"_qs;
    return {};
}

} // namespace

QString ArpabetIpa::toIpa(const QList<LexiconSyllable> &syllables, int primary)
{
    QString out;
    const bool marked = syllables.size() > 1;
    bool rOpens = false; // the r of the syllable before opens this one
    for (qsizetype s = 0; s < syllables.size(); ++s) {
        const LexiconSyllable &syl = syllables.at(s);
        if (marked && s == primary)
            out += u'ˈ';
        else if (marked && syl.stressed && s < primary)
            out += u'ˌ';
        if (rOpens)
            out += u'r';
        // "generation": ˌdʒenəˈreɪʃən, not ˌdʒenərˈeɪʃən.
        rOpens = s + 1 < syllables.size() && !syl.phones.isEmpty() && syl.phones.last() == u"er" &&
                 !syllables.at(s + 1).phones.isEmpty() &&
                 !vowel(syllables.at(s + 1).phones.first(), false, false).isEmpty();
        for (qsizetype p = 0; p < syl.phones.size(); ++p) {
            const QString &phone = syl.phones.at(p);
            if (rOpens && p + 1 == syl.phones.size()) {
                out += syl.stressed ? u"ɜː"_qs : u"ə"_qs;
                continue;
            }
            const bool beforeR = p + 1 < syl.phones.size() && syl.phones.at(p + 1) == u"r";
            QString v = vowel(phone, syl.stressed, beforeR);
            // enjoy: ɪnˈdʒɔɪ, but technology: tekˈnɑːlədʒi
            if (!syl.stressed && phone == u"eh" && p == 0 && s + 1 == primary)
                v = u"ɪ"_qs;
            // colleague: ˈkɑːliːɡ, but city: ˈsɪti and worried: ˈwɜːrid
            else if (!syl.stressed && phone == u"iy" && p + 1 < syl.phones.size() && !beforeR &&
                     !(s + 1 == syllables.size() && syl.phones.mid(p + 1) == QStringList{u"d"_qs}))
                v = u"iː"_qs;
            else if (!syl.stressed && phone == u"uw" && s + 1 == syllables.size() &&
                     p + 1 == syl.phones.size()) // argue: ˈɑːrɡjuː
                v = u"uː"_qs;
            else if (beforeR && (phone == u"ay" || phone == u"aw")) // retire: rɪˈtaɪər
                v += u"ə"_qs;
            if (!v.isEmpty()) {
                out += v;
                continue;
            }
            const auto c = consonants().constFind(phone);
            if (c == consonants().constEnd())
                return {};
            // ɜːr and ər carry their r already.
            if (phone == u"r" && p > 0 && syl.phones.at(p - 1) == u"er")
                continue;
            out += *c;
        }
    }
    return out;
}

int ArpabetIpa::primaryOf(const QList<LexiconSyllable> &syllables, int hintSyllable, int hintCount)
{
    QList<int> stressed;
    for (qsizetype s = 0; s < syllables.size(); ++s) {
        if (syllables.at(s).stressed)
            stressed << int(s);
    }
    if (stressed.isEmpty())
        return -1;
    if (stressed.size() == 1 || hintSyllable < 0 || hintCount <= 0)
        return stressed.first();
    // The hint's place, scaled to this entry's syllables when the counts differ.
    const double at = hintCount == syllables.size()
                          ? hintSyllable
                          : (hintSyllable + 0.5) * double(syllables.size()) / hintCount - 0.5;
    int best = stressed.first();
    for (const int s : stressed) {
        if (std::abs(s - at) < std::abs(best - at))
            best = s;
    }
    return best;
}
