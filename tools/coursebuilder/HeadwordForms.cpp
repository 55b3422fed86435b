/*
 * Decides whether a sentence uses a headword by building a set of spellings the headword may take
 * and looking the sentence's words up in it. The set joins the headword's line of the irregular
 * table with endings put on by rule. The rules are generous and also make non-words such as
 * "goed", which count only if a sentence has them. The sentence is cut into words, and a
 * contraction is tried whole first, then by its halves. Both sides are compared in lower case with
 * the straight apostrophe, as the table is written.
 */
#include "HeadwordForms.h"

#include <QHash>
#include <QRegularExpression>
#include <QStringList>

namespace {

// A word and its irregular forms, one line each.
const QStringList IRREGULAR = {
    u"be am is are was were been being 'm 're 's isn't aren't wasn't weren't"_qs,
    u"have has had having 've 'd hasn't haven't hadn't"_qs,
    u"do does did done doing don't doesn't didn't"_qs,
    u"go goes went gone going"_qs,
    u"come came coming"_qs,
    u"eat ate eaten"_qs,
    u"drink drank drunk"_qs,
    u"sleep slept"_qs,
    u"wake woke woken"_qs,
    u"sit sat sitting"_qs,
    u"stand stood"_qs,
    u"run ran running"_qs,
    u"see saw seen"_qs,
    u"hear heard"_qs,
    u"speak spoke spoken"_qs,
    u"say said says"_qs,
    u"tell told"_qs,
    u"read read"_qs,
    u"write wrote written writing"_qs,
    u"give gave given"_qs,
    u"take took taken"_qs,
    u"make made"_qs,
    u"know knew known"_qs,
    u"think thought"_qs,
    u"buy bought"_qs,
    u"feel felt"_qs,
    u"forget forgot forgotten forgetting"_qs,
    u"understand understood"_qs,
    u"teach taught"_qs,
    u"learn learned learnt"_qs,
    u"begin began begun"_qs,
    u"bring brought"_qs,
    u"catch caught"_qs,
    u"choose chose chosen"_qs,
    u"cut cut"_qs,
    u"draw drew drawn"_qs,
    u"drive drove driven"_qs,
    u"fall fell fallen"_qs,
    u"fight fought"_qs,
    u"find found"_qs,
    u"fly flew flown flies"_qs,
    u"get got gotten getting"_qs,
    u"grow grew grown"_qs,
    u"hold held"_qs,
    u"hurt hurt"_qs,
    u"keep kept"_qs,
    u"lead led"_qs,
    u"leave left"_qs,
    u"lend lent"_qs,
    u"lose lost"_qs,
    u"mean meant"_qs,
    u"meet met"_qs,
    u"pay paid"_qs,
    u"put put putting"_qs,
    u"quit quit quitting"_qs,
    u"ride rode ridden"_qs,
    u"rise rose risen"_qs,
    u"sell sold"_qs,
    u"send sent"_qs,
    u"set set"_qs,
    u"shake shook shaken"_qs,
    u"shine shone"_qs,
    u"shoot shot"_qs,
    u"show showed shown"_qs,
    u"shut shut"_qs,
    u"sing sang sung"_qs,
    u"sink sank sunk"_qs,
    u"spend spent"_qs,
    u"steal stole stolen"_qs,
    u"swim swam swum"_qs,
    u"throw threw thrown"_qs,
    u"wear wore worn"_qs,
    u"win won"_qs,
    u"bleed bled"_qs,
    u"withdraw withdrew withdrawn"_qs,
    u"can could can't cannot"_qs,
    u"will would won't 'll"_qs,
    u"swell swelled swollen"_qs,
    u"lie lay lain lying lied"_qs,
    u"child children"_qs,
    u"man men"_qs,
    u"woman women"_qs,
    u"person people"_qs,
    u"foot feet"_qs,
    u"tooth teeth"_qs,
    u"knife knives"_qs,
    u"wife wives"_qs,
    u"life lives"_qs,
    u"leaf leaves"_qs,
    u"half halves"_qs,
    u"shelf shelves"_qs,
    u"thief thieves"_qs,
    u"potato potatoes"_qs,
    u"tomato tomatoes"_qs,
    u"hero heroes"_qs,
    u"phenomenon phenomena"_qs,
    u"criterion criteria"_qs,
    u"crisis crises"_qs,
    u"analysis analyses"_qs,
    u"hypothesis hypotheses"_qs,
    u"thesis theses"_qs,
    u"medium media"_qs,
    u"datum data"_qs,
    u"fish fish"_qs,
    u"sheep sheep"_qs,
    u"good better best"_qs,
    u"bad worse worst"_qs,
    u"far farther farthest further furthest"_qs,
    u"many more most"_qs,
    u"much more most"_qs,
    u"little less least"_qs,
    u"well better best"_qs,
    u"i me my mine myself"_qs,
    u"you your yours yourself yourselves"_qs,
    u"he him his himself"_qs,
    u"she her hers herself"_qs,
    u"it its itself"_qs,
    u"we us our ours ourselves"_qs,
    u"they them their theirs themselves"_qs,
};

// The table is keyed by the first word of each line, built on the first call and kept. Only that
// first word finds the line: "go" gives went and gone, but "went" as a headword finds nothing
// here.
const QHash<QString, QSet<QString>> &irregular()
{
    static const QHash<QString, QSet<QString>> table = [] {
        QHash<QString, QSet<QString>> t;
        for (const QString &line : IRREGULAR) {
            // Exactly one space parts two words; a second one would add an empty form.
            const QStringList words = line.split(u' ');
            for (const QString &w : words)
                t[words.first()].insert(w);
        }
        return t;
    }();
    return table;
}

// Knows lower-case letters only, so forms() lowers the headword first. y counts as a consonant.
bool isVowel(QChar c)
{
    return QStringLiteral("aeiou").contains(c);
}

} // namespace

QSet<QString> HeadwordForms::forms(const QString &headword)
{
    const QString h = headword.toLower();
    QSet<QString> f = irregular().value(h);
    f.insert(h);
    // Put on without looking at the word: s, ed and ing suit "walk", while d, r and st suit a word
    // that already ends in e (nice: nicer, nicest).
    for (const char *ending : {"s", "es", "ed", "ing", "er", "est", "'s", "d", "r", "st"})
        f.insert(h + QLatin1String(ending));
    const qsizetype n = h.size();
    // carry: carries, carried, carrier; easy: easier, easiest
    if (n > 1 && h.endsWith(u'y') && !isVowel(h.at(n - 2))) {
        // A vowel before the y skips this step: play has its plays and played from the endings
        // above.
        const QString stem = h.chopped(1);
        for (const char *ending : {"ies", "ied", "ier", "iest"})
            f.insert(stem + QLatin1String(ending));
    }
    if (h.endsWith(u'e')) // make: making
        f.insert(h.chopped(1) + QStringLiteral("ing"));
    if (h.endsWith(QStringLiteral("ie"))) // lie: lying
        f.insert(h.chopped(2) + QStringLiteral("ying"));
    // stop: stopped, stopping; big: bigger
    if (n >= 3 && !isVowel(h.at(n - 1)) && !QStringLiteral("wxy").contains(h.at(n - 1)) &&
        isVowel(h.at(n - 2)) && !isVowel(h.at(n - 3))) {
        // The last three letters must run consonant, vowel, consonant: rain has two vowels and
        // stays single, and a final w, x or y does not double (show, fix). The u of quit counts as
        // a vowel too, so its quitting comes from the table.
        const QString doubled = h + h.back();
        for (const char *ending : {"ed", "ing", "er", "est"})
            f.insert(doubled + QLatin1String(ending));
    }
    if (h.endsWith(u'c')) // panic: panicked
        f << h + QStringLiteral("ked") << h + QStringLiteral("king");
    if (h.endsWith(u'f')) // leaf: leaves
        f.insert(h.chopped(1) + QStringLiteral("ves"));
    if (h.endsWith(QStringLiteral("fe"))) // knife: knives
        f.insert(h.chopped(2) + QStringLiteral("ves"));
    return f;
}

bool HeadwordForms::uses(const QString &sentence, const QString &headword)
{
    const QSet<QString> f = forms(headword);
    // A word is a run of letters with at most one apostrophe part, straight or curly. A hyphen
    // ends it, so "well-known" is looked up as well and known, while "snowman" stays whole and
    // does not match snow.
    static const QRegularExpression word(QStringLiteral("\\p{L}+(?:['’]\\p{L}+)?"));
    auto it = word.globalMatch(sentence);
    while (it.hasNext()) {
        QString token = it.next().captured().toLower();
        // The forms hold the straight apostrophe only; a curly "don’t" would miss them.
        token.replace(u'’', u'\'');
        if (f.contains(token))
            return true;
        // Contractions: "don't" is do, "I'm" is I and be.
        const qsizetype apostrophe = token.indexOf(u'\'');
        if (apostrophe < 0)
            continue;
        const QString before = token.left(apostrophe);
        const QString after = token.mid(apostrophe);
        if (f.contains(before) || f.contains(after) || f.contains(token))
            return true;
        // Here the n belongs to the ending: "shouldn't" splits into "shouldn" and "'t", and
        // without its n the first half is should. "won't" cannot be undone this way, so it stands
        // whole in the table.
        if (after == u"'t" && before.endsWith(u'n') && f.contains(before.chopped(1)))
            return true;
    }
    return false;
}
