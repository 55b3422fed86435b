/*
 * Finds a word's numbered files by its headword and reads the entry from disk at each lookup. Only
 * the numbers are kept in memory, so an edited sentence text shows at once without a rebuild.
 * lookup() first lets refreshIfStale() compare a stamp of the nag folder with the last one and
 * rebuild the map if they differ.
 */
#include "DictionaryIndex.h"

#include "ContentPath.h"
#include "ServerLog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

const QString NAG_FOLDER = QStringLiteral("txt/nags_001");
const QString SEN_FOLDER = QStringLiteral("txt/sens");

// Restores the padding that toInt() dropped in rebuild(): "00042" is kept as 42 and becomes
// "00042" again.
QString fiveDigits(int number)
{
    return QStringLiteral("%1").arg(number, 5, 10, QLatin1Char('0'));
}

} // namespace

DictionaryIndex::DictionaryIndex(const QString &canonicalRoot, int recheckMs)
    : _root(canonicalRoot), _recheckMs(recheckMs)
{}

// Count, newest time and total size stand in for the contents, so an edit that alters none of them
// goes unnoticed. A fresh Stamp has -1 files, so even an empty folder differs from it and the
// first check builds the index.
DictionaryIndex::Stamp DictionaryIndex::stamp() const
{
    Stamp s;
    const QFileInfoList files =
        QDir(_root + u'/' + NAG_FOLDER).entryInfoList({QStringLiteral("nag_*.txt")}, QDir::Files);
    s.files = files.size();
    for (const QFileInfo &f : files) {
        s.newest = qMax(s.newest, f.lastModified().toMSecsSinceEpoch());
        s.bytes += f.size();
    }
    return s;
}

void DictionaryIndex::refreshIfStale()
{
    if (_sinceCheck.isValid() && _sinceCheck.elapsed() < _recheckMs)
        return;
    _sinceCheck.start();
    const Stamp now = stamp();
    if (now == _stamp)
        return;
    _stamp = now;
    rebuild();
}

// A missing, oversized or unreadable file gives an empty string, the same as an empty one; callers
// treat them alike.
QString DictionaryIndex::readText(const QString &folder, const QString &name) const
{
    // resolveFile keeps links from leading out of the root.
    const QString path = ContentPath::resolveFile(_root, folder.split(u'/') << name);
    QFile f(path);
    if (path.isEmpty() || f.size() > MAX_TEXT_BYTES || !f.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(f.readAll());
}

void DictionaryIndex::rebuild()
{
    static const QRegularExpression name(QStringLiteral("^nag_(\\d{5})\\.txt$"));
    QHash<QString, int> numbers;
    const QStringList files =
        QDir(_root + u'/' + NAG_FOLDER)
            .entryList({QStringLiteral("nag_*.txt")}, QDir::Files, QDir::Name);
    for (const QString &file : files) {
        const auto m = name.match(file);
        if (!m.hasMatch())
            continue;
        const QString text = readText(NAG_FOLDER, file);
        if (text.isEmpty())
            continue;
        // Only the headword is needed here, so no sentence text is read. Map keys and queries must
        // both pass through key(), which makes " Ice  Cream " and "ice cream" equal.
        const QString k = key(DictionaryEntry::fromTexts(text, QString()).headword);
        // Names sort by number: the first file of a headword wins.
        if (!k.isEmpty() && !numbers.contains(k))
            numbers.insert(k, m.captured(1).toInt());
    }
    _numbers = numbers;
    qCInfo(lcServer).noquote() << "dictionary:" << _numbers.size() << "headwords from"
                               << NAG_FOLDER;
}

std::optional<DictionaryEntry> DictionaryIndex::lookup(const QString &query)
{
    refreshIfStale();
    const auto it = _numbers.constFind(key(query));
    if (it == _numbers.constEnd())
        return std::nullopt;
    const QString digits = fiveDigits(it.value());
    const QString nag = readText(NAG_FOLDER, QStringLiteral("nag_%1.txt").arg(digits));
    if (nag.isEmpty())
        return std::nullopt; // gone since the index was built
    DictionaryEntry e = DictionaryEntry::fromTexts(
        nag, readText(SEN_FOLDER, QStringLiteral("sen_%1.txt").arg(digits)));
    // The file may have been edited to another word since the last check.
    if (key(e.headword) != key(query))
        return std::nullopt;
    return e;
}
