/*
 * Reads the lexicon line by line, keeps the entries of the requested words under their lower-case
 * spelling and picks one of them by part of speech. find() returns a pointer into the stored
 * entries, so it must not be used after another load().
 */
#include "CmuLexicon.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

bool CmuLexicon::parseLine(const QString &line, QString *word, Entry *entry)
{
    // ("record" v (((r ax) 0) ((k ao r d) 1)))
    static const QRegularExpression head(QStringLiteral("^\\(\"([^\"]+)\" (\\S+) \\((.*)\\)\\)$"));
    // Applied repeatedly to the inner list, so the example above gives "r ax" unstressed and "k ao
    // r d" stressed. Any digit but 0 counts as stress.
    static const QRegularExpression syllable(QStringLiteral("\\(\\(([a-z ]+)\\) ([0-9])\\)"));
    const QRegularExpressionMatch m = head.match(line.trimmed());
    if (!m.hasMatch())
        return false;
    *word = m.captured(1);
    entry->partOfSpeech = m.captured(2);
    entry->syllables.clear();
    auto it = syllable.globalMatch(m.captured(3));
    while (it.hasNext()) {
        const QRegularExpressionMatch s = it.next();
        entry->syllables.append(
            {s.captured(1).split(u' ', Qt::SkipEmptyParts), s.captured(2) != u"0"});
    }
    // A line without a readable syllable is refused, so the entries that load() stores have at
    // least one. The output arguments may have been written to even then.
    return !entry->syllables.isEmpty();
}

bool CmuLexicon::load(const QString &path, const QSet<QString> &words, QString *error)
{
    _entries.clear();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read festival's CMU lexicon %1: %2 (install the Debian "
                                "package festlex-cmu)")
                     .arg(path, f.errorString());
        return false;
    }
    QSet<QByteArray> wanted;
    for (const QString &w : words)
        wanted.insert(w.toLower().toUtf8());
    // Lines are parsed only for the words asked for: the file holds 100000.
    while (!f.atEnd()) {
        const QByteArray line = f.readLine();
        if (!line.startsWith("(\""))
            continue;
        // The search starts behind the opening bracket and quote. In ("record" the closing quote
        // is at 8, and the 6 bytes from 2 are the word.
        const qsizetype end = line.indexOf('"', 2);
        if (end < 0 || !wanted.contains(line.mid(2, end - 2).toLower()))
            continue;
        QString word;
        Entry entry;
        if (parseLine(QString::fromLatin1(line), &word, &entry))
            _entries[word.toLower()].append(entry);
    }
    const QFileInfo info(path);
    _signature = QStringLiteral("%1 %2 %3")
                     .arg(info.fileName())
                     .arg(info.size())
                     .arg(info.lastModified().toSecsSinceEpoch());
    return true;
}

const CmuLexicon::Entry *CmuLexicon::find(const QString &word, bool verb) const
{
    const auto it = _entries.constFind(word.toLower());
    if (it == _entries.constEnd() || it->isEmpty())
        return nullptr;
    // A noun before an adjective ("minute": ˈmɪnət before maɪˈnuːt).
    static const QStringList nonVerbs = {u"n"_qs, u"nil"_qs, u"j"_qs};
    // A verb tries v, n, nil, j in turn, other words n, nil, j. When none of these is there, the
    // first entry in file order is taken, so null means that no entry was kept for the word.
    const QStringList order = verb ? QStringList{u"v"_qs} + nonVerbs : nonVerbs;
    for (const QString &pos : order) {
        for (const Entry &e : *it) {
            if (e.partOfSpeech == pos)
                return &e;
        }
    }
    return &it->first();
}
