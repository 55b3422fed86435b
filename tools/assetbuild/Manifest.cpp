/*
 * Parses the tab-separated manifest into entries and checks each row. read() loads the file and
 * parse() walks its lines, handing those after the header to parseRow. A bad row is reported with
 * file name and line number and then dropped, while parsing goes on, so one run shows the problems
 * of the whole file. Entries may therefore be present even when the result is false; callers must
 * check it before using them.
 */
#include "Manifest.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

namespace {

// The order is fixed, as parseRow reads its cells by index. The optional note has to stay last.
const QStringList COLUMNS = {QStringLiteral("name"),   QStringLiteral("group"),
                             QStringLiteral("svg"),    QStringLiteral("width"),
                             QStringLiteral("height"), QStringLiteral("slice"),
                             QStringLiteral("note")};

// Names become file names and sheet keys: keep them to plain characters.
const QRegularExpression NAME_PATTERN(QStringLiteral("^[A-Za-z0-9_][A-Za-z0-9_.-]*$"));

// The match is exact and case-sensitive, and on failure the group is left untouched. The spellings
// must agree with ManifestEntry::groupName, which goes the other way.
bool parseGroup(const QString &text, ManifestEntry::Group &group)
{
    using G = ManifestEntry::Group;
    static const QList<QPair<QString, G>> groups = {
        {QStringLiteral("atlas"), G::Atlas},       {QStringLiteral("image"), G::Image},
        {QStringLiteral("atlascat"), G::AtlasCat}, {QStringLiteral("embed"), G::Embed},
        {QStringLiteral("spinner"), G::Spinner},   {QStringLiteral("movie"), G::Movie}};
    for (const auto &g : groups) {
        if (g.first == text) {
            group = g.second;
            return true;
        }
    }
    return false;
}

} // namespace

QString ManifestEntry::groupName(Group group)
{
    switch (group) {
    case Group::Atlas:
        return QStringLiteral("atlas");
    case Group::Image:
        return QStringLiteral("image");
    case Group::AtlasCat:
        return QStringLiteral("atlascat");
    case Group::Embed:
        return QStringLiteral("embed");
    case Group::Spinner:
        return QStringLiteral("spinner");
    case Group::Movie:
        return QStringLiteral("movie");
    }
    return {};
}

bool ManifestReader::read(const QString &path)
{
    // Set before anything can fail, because the error messages are prefixed with it.
    _fileName = QFileInfo(path).fileName();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        // A failed open also discards the results of an earlier read, so old entries can't pass
        // for this file's.
        _entries.clear();
        _errors = {
            QStringLiteral("%1: cannot read the manifest: %2").arg(path, file.errorString())};
        return false;
    }
    return parse(file.readAll());
}

void ManifestReader::error(int line, const QString &message)
{
    _errors << QStringLiteral("%1:%2: %3").arg(_fileName).arg(line).arg(message);
}

// Starts from empty lists, so a reader can be used again. The first line that is neither blank nor
// a comment is taken as the header.
bool ManifestReader::parse(const QByteArray &data)
{
    _entries.clear();
    _errors.clear();
    const QStringList lines = QString::fromUtf8(data).split(QLatin1Char('\n'));
    QSet<QString> names;
    bool headerSeen = false;
    for (int i = 0; i < lines.size(); ++i) {
        const int lineNo = i + 1;
        QString text = lines.at(i);
        // Splitting on the line feed alone leaves a carriage return on files with Windows line
        // ends.
        if (text.endsWith(QLatin1Char('\r')))
            text.chop(1);
        // A comment needs its # in the very first column. The untrimmed text is kept for
        // splitting, because trimming would drop the trailing tabs that mark empty cells.
        if (text.trimmed().isEmpty() || text.startsWith(QLatin1Char('#')))
            continue;
        const QStringList cells = text.split(QLatin1Char('\t'));
        if (!headerSeen) {
            headerSeen = true;
            QStringList header;
            for (const QString &c : cells)
                header << c.trimmed().toLower();
            // Compares everything but the note, ignoring case and surrounding spaces. A wrong
            // header is reported once and the rows below are still checked.
            if (header.mid(0, COLUMNS.size() - 1) != COLUMNS.mid(0, COLUMNS.size() - 1))
                error(lineNo,
                      QStringLiteral("the header must name the columns %1, got \"%2\"")
                          .arg(COLUMNS.join(QLatin1String(", ")), cells.join(QLatin1String(", "))));
            continue;
        }
        ManifestEntry entry;
        if (!parseRow(lineNo, cells, entry))
            continue;
        // Names must be unique over the whole manifest, not just within a group. The first row
        // keeps the name; later ones are errors.
        if (names.contains(entry.name)) {
            error(lineNo, QStringLiteral("the name \"%1\" is listed twice").arg(entry.name));
            continue;
        }
        names.insert(entry.name);
        _entries << entry;
    }
    // Reached with nothing but blanks and comments. A header without rows is accepted and yields
    // no entries.
    if (!headerSeen)
        _errors << QStringLiteral("%1: empty manifest (no header line)").arg(_fileName);
    return _errors.isEmpty();
}

// Fills the entry step by step and returns false at the first problem, after reporting it. The
// entry may be half filled by then, so the caller must drop it.
bool ManifestReader::parseRow(int line, const QStringList &cells, ManifestEntry &entry)
{
    // The note may be left off, with or without its tab.
    if (cells.size() < COLUMNS.size() - 1 || cells.size() > COLUMNS.size()) {
        error(line, QStringLiteral("expected %1 tab-separated columns, got %2")
                        .arg(COLUMNS.size())
                        .arg(cells.size()));
        return false;
    }
    entry.line = line;
    entry.name = cells.at(0).trimmed();
    entry.svg = cells.at(2).trimmed();
    entry.note = cells.size() > 6 ? cells.at(6).trimmed() : QString();
    if (!NAME_PATTERN.match(entry.name).hasMatch()) {
        error(line,
              QStringLiteral("bad name \"%1\" (letters, digits, _ . - only)").arg(entry.name));
        return false;
    }
    const QString group = cells.at(1).trimmed();
    if (!parseGroup(group, entry.group)) {
        error(line, QStringLiteral("unknown group \"%1\" for %2 (atlas, image, atlascat, embed, "
                                   "spinner or movie)")
                        .arg(group, entry.name));
        return false;
    }
    // The SVG must stay inside the art folder.
    const QString clean = QDir::cleanPath(entry.svg);
    if (entry.svg.isEmpty() || QDir::isAbsolutePath(entry.svg) ||
        clean.startsWith(QLatin1String(".."))) {
        error(line,
              QStringLiteral("bad svg path \"%1\" for %2 (must be relative to the art folder)")
                  .arg(entry.svg, entry.name));
        return false;
    }
    // Stores the normalised form, so later stages, including the render key, see one spelling of a
    // path.
    entry.svg = clean;
    bool okW = false, okH = false;
    entry.width = cells.at(3).trimmed().toDouble(&okW);
    entry.height = cells.at(4).trimmed().toDouble(&okH);
    // Sizes are design units and may be fractions; 8192 is the largest value accepted on either
    // side.
    if (!okW || !okH || entry.width <= 0 || entry.height <= 0 || entry.width > 8192 ||
        entry.height > 8192) {
        error(line, QStringLiteral("bad size \"%1\" x \"%2\" for %3 (positive design units)")
                        .arg(cells.at(3).trimmed(), cells.at(4).trimmed(), entry.name));
        return false;
    }
    const QString slice = cells.at(5).trimmed();
    if (!slice.isEmpty()) {
        const QStringList parts = slice.split(QLatin1Char(','));
        QList<double> v;
        for (const QString &p : parts) {
            bool ok = false;
            const double value = p.trimmed().toDouble(&ok);
            // Stopping early leaves v short, which the size test below catches: "1,2,x,4" has four
            // parts but only two values.
            if (!ok)
                break;
            v << value;
        }
        // Both counts are tested before v is indexed, so this order must stay. For a 40 x 30
        // picture, "10,8,20,14" passes, since 10 + 20 is within 40 and 8 + 14 within 30; touching
        // the edge is allowed.
        if (parts.size() != 4 || v.size() != 4 || v[0] < 0 || v[1] < 0 || v[2] < 0 || v[3] < 0 ||
            v[0] + v[2] > entry.width || v[1] + v[3] > entry.height) {
            error(line, QStringLiteral("bad slice \"%1\" for %2 (x,y,w,h inside the picture)")
                            .arg(slice, entry.name));
            return false;
        }
        entry.slice = QRectF(v[0], v[1], v[2], v[3]);
        entry.hasSlice = true;
    }
    return true;
}
