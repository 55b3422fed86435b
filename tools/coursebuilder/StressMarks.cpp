#include "StressMarks.h"

#include <QSet>
#include <QStringList>

namespace {

const QString MARKS = QStringLiteral("ˈˌ");
// Vowel letters, and what may follow one inside the same sound (length,
// syllabic consonant, r-colour).
const QString VOWELS = QStringLiteral("aeiouyæɑɒɔəɚɛɜɝɪʊʌɐᵻɵɨøœɯɤɘɞɶ");
const QString VOWEL_MARKS = QStringLiteral("ːˑ\u0329\u02DE");
const QString BOUNDARIES = QStringLiteral(" -.‿");

// The consonant clusters an English syllable can begin with, besides any one
// consonant but ŋ. Affricates count as one sound.
const QSet<QString> ONSETS = {
    QStringLiteral("pl"),  QStringLiteral("pɹ"),  QStringLiteral("bl"),  QStringLiteral("bɹ"),
    QStringLiteral("tɹ"),  QStringLiteral("dɹ"),  QStringLiteral("kl"),  QStringLiteral("kɹ"),
    QStringLiteral("ɡl"),  QStringLiteral("ɡɹ"),  QStringLiteral("fl"),  QStringLiteral("fɹ"),
    QStringLiteral("θɹ"),  QStringLiteral("ʃɹ"),  QStringLiteral("sp"),  QStringLiteral("st"),
    QStringLiteral("sk"),  QStringLiteral("sm"),  QStringLiteral("sn"),  QStringLiteral("sl"),
    QStringLiteral("sw"),  QStringLiteral("sf"),  QStringLiteral("tw"),  QStringLiteral("dw"),
    QStringLiteral("kw"),  QStringLiteral("ɡw"),  QStringLiteral("θw"),  QStringLiteral("pj"),
    QStringLiteral("bj"),  QStringLiteral("kj"),  QStringLiteral("ɡj"),  QStringLiteral("fj"),
    QStringLiteral("vj"),  QStringLiteral("mj"),  QStringLiteral("nj"),  QStringLiteral("hj"),
    QStringLiteral("lj"),  QStringLiteral("spl"), QStringLiteral("spɹ"), QStringLiteral("stɹ"),
    QStringLiteral("skɹ"), QStringLiteral("skw"), QStringLiteral("spj"), QStringLiteral("skj")};

bool isNucleus(QChar c)
{
    return VOWELS.contains(c) || VOWEL_MARKS.contains(c);
}

// The consonants of text[from, to) as sounds: "tʃ" and "dʒ" are one.
QStringList sounds(const QString &text, qsizetype from, qsizetype to)
{
    QStringList out;
    for (qsizetype i = from; i < to; ++i) {
        if (i + 1 < to && ((text[i] == u't' && text[i + 1] == u'ʃ') ||
                           (text[i] == u'd' && text[i + 1] == u'ʒ'))) {
            out << text.mid(i, 2);
            ++i;
        } else {
            out << QString(text[i]);
        }
    }
    return out;
}

bool isOnset(const QStringList &cluster)
{
    if (cluster.size() == 1)
        return cluster.first() != u"ŋ";
    QString joined = cluster.join(QString());
    joined.replace(u'g', u'ɡ');
    return ONSETS.contains(joined);
}

} // namespace

QString StressMarks::toSyllableStart(const QString &ipa)
{
    QString out = ipa;
    for (qsizetype at = 0; at < out.size(); ++at) {
        if (!MARKS.contains(out[at]) || at + 1 >= out.size() || !VOWELS.contains(out[at + 1]))
            continue;
        // The consonants before the mark, back to a vowel or the word's start.
        qsizetype start = at;
        while (start > 0 && !isNucleus(out[start - 1]) && !BOUNDARIES.contains(out[start - 1]) &&
               !MARKS.contains(out[start - 1]))
            --start;
        const bool wordStart = start == 0 || !isNucleus(out[start - 1]);
        QStringList cluster = sounds(out, start, at);
        qsizetype to = start;
        if (!wordStart) {
            // The longest end of the cluster that can begin a syllable.
            while (!cluster.isEmpty() && !isOnset(cluster)) {
                to += cluster.takeFirst().size();
            }
        }
        if (to == at)
            continue;
        const QChar mark = out[at];
        out.remove(at, 1);
        out.insert(to, mark);
    }
    return out;
}
