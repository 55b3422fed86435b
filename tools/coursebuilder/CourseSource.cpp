/*
 * Reads a folder of JSONL course files into rows and gathers the problems found along the way, so
 * that one run can show many of them. load() takes the files in name order and hands each line to
 * parseLine(), which checks the encoding, then the JSON, then the fields. Rows that pass go to
 * _rows; a row with a usable index, broken or not, also joins a local list. checkAcrossRows() goes
 * through that list for repeated indexes, words and translations and for missing words, so it has
 * to run after the last file. load() returns true only if _problems is still empty at the end.
 */
#include "CourseSource.h"

#include "CourseLimits.h"
#include "HeadwordForms.h"
#include "IpaNotation.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Numbers of a row (index, lesson) are small; anything past this is a mistake.
constexpr double MAX_NUMBER = 1e6;

// A key outside this list fails the line. "pron" is the one field a row may leave out, so without
// the list a misspelt "pron" would pass unnoticed.
const QStringList KNOWN_FIELDS = {QStringLiteral("index"),   QStringLiteral("lesson"),
                                  QStringLiteral("word"),    QStringLiteral("ko"),
                                  QStringLiteral("pron"),    QStringLiteral("explain"),
                                  QStringLiteral("related"), QStringLiteral("examples")};

struct LineCheck
{
    QString file;
    int line;
    QList<SourceProblem> *problems;
    // Kept apart from the problem list because that list is shared by all lines and may already
    // hold messages from earlier ones.
    bool ok = true;

    void fail(const QString &message)
    {
        problems->append({file, line, message});
        ok = false;
    }

    // A non-empty single-line text of at most maxChars characters;
    // forbidden lists characters that would break the text layout the app
    // cuts.
    QString text(const QJsonValue &v, const QString &name, int maxChars,
                 const QString &forbidden = {})
    {
        // QJsonObject::value() gives Undefined for an absent key. A key written as null is not
        // Undefined and falls to the next check, which reports the wrong type.
        if (v.isUndefined()) {
            fail(QStringLiteral("missing field \"%1\"").arg(name));
            return {};
        }
        if (!v.isString()) {
            fail(QStringLiteral("field \"%1\" must be a text").arg(name));
            return {};
        }
        const QString s = v.toString();
        if (s.trimmed().isEmpty()) {
            fail(QStringLiteral("field \"%1\" is empty").arg(name));
            return {};
        }
        // A JSON text can carry an escaped \n and still sit on one source line, so breaks are
        // looked for in the decoded text. The Unicode line and paragraph separators count as
        // breaks too.
        if (s.contains(u'\n') || s.contains(u'\r') || s.contains(QChar(0x2028)) ||
            s.contains(QChar(0x2029))) {
            fail(QStringLiteral("field \"%1\" holds a line break").arg(name));
            return {};
        }
        if (s.contains(u'\t')) {
            fail(QStringLiteral("field \"%1\" holds a tab").arg(name));
            return {};
        }
        for (const QChar c : forbidden) {
            if (s.contains(c)) {
                fail(QStringLiteral("field \"%1\" holds \"%2\"").arg(name, c));
                return {};
            }
        }
        // Comes after the checks for blank texts and line breaks, so "   " is reported as empty
        // and "word\n" as holding a line break, not as having stray spaces.
        if (s != s.trimmed()) {
            fail(QStringLiteral("field \"%1\" starts or ends with a space").arg(name));
            return {};
        }
        // Counts code points. QString::size() would count UTF-16 units, so a character outside the
        // basic plane, such as an emoji, would use up two of the allowed characters.
        const qsizetype chars = s.toUcs4().size();
        if (chars > maxChars) {
            fail(QStringLiteral("field \"%1\" is %2 characters long, more than %3")
                     .arg(name)
                     .arg(chars)
                     .arg(maxChars));
            return {};
        }
        return s;
    }

    int integer(const QJsonValue &v, const QString &name)
    {
        if (v.isUndefined()) {
            fail(QStringLiteral("missing field \"%1\"").arg(name));
            return -1;
        }
        // The default -1.5 has a fraction, so a value that is not a number also fails the
        // whole-number test. 12 and 12.0 both pass as 12, while 12.5 and "12" are refused.
        const double d = v.toDouble(-1.5);
        // Checked before any conversion: a double out of int's range converts
        // to nothing defined.
        if (!v.isDouble() || !std::isfinite(d) || d != std::trunc(d)) {
            fail(QStringLiteral("field \"%1\" must be a whole number").arg(name));
            return -1;
        }
        // This bound also keeps the conversion to int below defined.
        if (d < -MAX_NUMBER || d > MAX_NUMBER) {
            fail(QStringLiteral("field \"%1\" is out of range").arg(name));
            return -1;
        }
        return int(d);
    }
};

// Writes indexes as runs, for example 0, 1, 2, 5, 7, 8 as "0-2, 5, 7-8", and stops after ten parts
// to keep the message short. The list is taken by value because it is sorted here.
QString indexList(QList<int> indexes)
{
    std::sort(indexes.begin(), indexes.end());
    QStringList parts;
    for (qsizetype i = 0; i < indexes.size() && parts.size() < 10;) {
        qsizetype j = i;
        while (j + 1 < indexes.size() && indexes[j + 1] == indexes[j] + 1)
            ++j;
        parts << (j == i ? QString::number(indexes[i])
                         : QStringLiteral("%1-%2").arg(indexes[i]).arg(indexes[j]));
        i = j + 1;
    }
    return parts.join(QStringLiteral(", ")) + (parts.size() >= 10 ? QStringLiteral(", ...") : "");
}

// Characters (not bytes) before a byte offset of a UTF-8 line.
qsizetype charactersBefore(const QByteArray &line, qsizetype offset)
{
    // Continuation bytes have the form 10xxxxxx and are skipped, so each character counts once, at
    // its lead byte. For the bytes ED 95 9C 61 and offset 3 the result is 1.
    qsizetype n = 0;
    for (qsizetype i = 0; i < offset && i < line.size(); ++i) {
        if ((uchar(line.at(i)) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

} // namespace

// Returns an empty text for valid UTF-8, otherwise a description of the first bad sequence. A line
// that starts with {"ko":" and goes on with the EUC-KR bytes B0 A1 gives "byte 0xB0 at column 8".
QString CourseSource::utf8Problem(const QByteArray &line)
{
    // Columns count characters from 1: the loop header adds one per sequence, while the body moves
    // i on by the sequence's length in bytes.
    qsizetype column = 1;
    for (qsizetype i = 0; i < line.size(); ++column) {
        const uchar b = uchar(line.at(i));
        // Length of the sequence and the range of its second byte: no
        // overlong form, no surrogate, nothing past U+10FFFF.
        int length = 1;
        uchar low = 0x80;
        uchar high = 0xBF;
        if (b < 0x80) {
            ++i;
            continue;
        } else if (b >= 0xC2 && b <= 0xDF) {
            length = 2;
        } else if (b >= 0xE0 && b <= 0xEF) {
            length = 3;
            // The smallest three-byte character, U+0800, is E0 A0 80, so a lower second byte after
            // E0 would be an overlong form. After ED, a second byte of A0 or more would encode a
            // surrogate, starting at U+D800.
            low = b == 0xE0 ? 0xA0 : 0x80;
            high = b == 0xED ? 0x9F : 0xBF;
        } else if (b >= 0xF0 && b <= 0xF4) {
            length = 4;
            // U+10000 is F0 90 80 80 and U+10FFFF is F4 8F BF BF, which gives the two narrowed
            // bounds.
            low = b == 0xF0 ? 0x90 : 0x80;
            high = b == 0xF4 ? 0x8F : 0xBF;
        } else {
            // Reached by bytes that cannot start a character: continuation bytes 80 to BF, C0 and
            // C1, which could only start overlong forms, and F5 to FF.
            length = 0;
        }
        // The length is tested first so that the loop below never reads past the end of the line;
        // a sequence cut off there counts as bad.
        bool ok = length > 0 && i + length <= line.size();
        for (int k = 1; ok && k < length; ++k) {
            const uchar c = uchar(line.at(i + k));
            ok = k == 1 ? c >= low && c <= high : c >= 0x80 && c <= 0xBF;
        }
        // The byte named is the first of the sequence, even when a later byte is the wrong one.
        if (!ok)
            return QStringLiteral("byte 0x%1 at column %2")
                .arg(QString::number(b, 16).toUpper().rightJustified(2, u'0'))
                .arg(column);
        i += length;
    }
    return {};
}

// Fills row and returns true only if the line gave no problem. Blank lines, bad UTF-8 and bad JSON
// end the check at once and leave the index at -1; after that, the field checks all run. Pass a
// fresh row, since related words and examples are appended. After false the row may be partly
// filled, and load() still uses its index.
bool CourseSource::parseLine(const QByteArray &line, const QString &file, int lineNo,
                             CourseRow *row, QList<SourceProblem> *problems)
{
    LineCheck c{file, lineNo, problems};
    if (line.trimmed().isEmpty()) {
        c.fail(QStringLiteral("empty line"));
        return false;
    }
    // Has to pass before the JSON is parsed, because charactersBefore() relies on well-formed
    // sequences to turn the parser's byte offset into a column.
    const QString encoding = utf8Problem(line);
    if (!encoding.isEmpty()) {
        c.fail(QStringLiteral("not valid UTF-8: %1 (save the file as UTF-8)").arg(encoding));
        return false;
    }
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(line, &error);
    if (error.error != QJsonParseError::NoError) {
        c.fail(QStringLiteral("not valid JSON: %1 at column %2")
                   .arg(error.errorString())
                   .arg(charactersBefore(line, error.offset) + 1));
        return false;
    }
    if (!doc.isObject()) {
        c.fail(QStringLiteral("not a JSON object"));
        return false;
    }
    const QJsonObject o = doc.object();
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!KNOWN_FIELDS.contains(it.key()))
            c.fail(QStringLiteral("unknown field \"%1\"").arg(it.key()));
    }

    row->file = file;
    row->line = lineNo;
    row->index = c.integer(o.value(u"index"), QStringLiteral("index"));
    if (o.contains(u"index") && row->index != -1 && (row->index < 0 || row->index >= WORD_COUNT))
        c.fail(
            QStringLiteral("unknown word index %1 (0 to %2)").arg(row->index).arg(WORD_COUNT - 1));
    // A lesson holds 40 words and lessons count from 1, so index 39 belongs to lesson 1, index 40
    // to lesson 2 and index 85 to lesson 3 (85 / 40 = 2, plus 1).
    row->lesson = c.integer(o.value(u"lesson"), QStringLiteral("lesson"));
    if (row->index >= 0 && row->index < WORD_COUNT && row->lesson != -1 &&
        row->lesson != row->index / 40 + 1)
        c.fail(QStringLiteral("lesson %1 does not hold word index %2 (its lesson is %3)")
                   .arg(row->lesson)
                   .arg(row->index)
                   .arg(row->index / 40 + 1));
    // Brackets belong to the pronunciation on line 1; "#" and "," split the
    // nag content into explanation and related words.
    row->word = c.text(o.value(u"word"), QStringLiteral("word"), CourseLimits::WORD_CHARS,
                       QStringLiteral("[]#"));
    row->ko = c.text(o.value(u"ko"), QStringLiteral("ko"), CourseLimits::TRANSLATION_CHARS);
    // Leaving the field out is allowed, but writing it as an empty text is a problem. Its limit is
    // twice that of the word, 80 characters.
    if (o.contains(u"pron")) {
        row->pron = c.text(o.value(u"pron"), QStringLiteral("pron"), CourseLimits::WORD_CHARS * 2,
                           QStringLiteral("[]"));
        // If text() has refused the field, pron is empty here, and the condition below keeps a
        // second message from being added.
        const QStringList symbols = IpaNotation::problems(row->pron);
        if (!row->pron.isEmpty() && !symbols.isEmpty())
            c.fail(QStringLiteral("field \"pron\" holds %1, not in the dictionary notation the "
                                  "course prints")
                       .arg(symbols.join(QStringLiteral(", "))));
    }
    row->explain = c.text(o.value(u"explain"), QStringLiteral("explain"),
                          CourseLimits::EXPLANATION_CHARS, QStringLiteral("#"));

    const QJsonValue related = o.value(u"related");
    if (related.isUndefined()) {
        c.fail(QStringLiteral("missing field \"related\""));
    } else if (!related.isArray() || related.toArray().isEmpty()) {
        c.fail(QStringLiteral("field \"related\" must be a list of one or more words"));
    } else {
        // A refused entry is appended as an empty text. That does not reach _rows, because the
        // line has failed by then. Positions in messages count from 0.
        const QJsonArray a = related.toArray();
        for (qsizetype i = 0; i < a.size(); ++i)
            row->related << c.text(a.at(i), QStringLiteral("related[%1]").arg(i),
                                   CourseLimits::RELATED_CHARS, QStringLiteral(",#"));
    }

    const QJsonValue examples = o.value(u"examples");
    if (examples.isUndefined()) {
        c.fail(QStringLiteral("missing field \"examples\""));
    } else if (!examples.isArray() || examples.toArray().isEmpty()) {
        // With too many sentences only the count is reported; the sentences themselves are not
        // checked until the list is short enough.
        c.fail(QStringLiteral("field \"examples\" must be a list of one or more sentences"));
    } else if (examples.toArray().size() > CourseLimits::EXAMPLES) {
        c.fail(QStringLiteral("field \"examples\" holds %1 sentences, more than %2")
                   .arg(examples.toArray().size())
                   .arg(CourseLimits::EXAMPLES));
    } else {
        const QJsonArray a = examples.toArray();
        for (qsizetype i = 0; i < a.size(); ++i) {
            const QString name = QStringLiteral("examples[%1]").arg(i);
            if (!a.at(i).isObject()) {
                c.fail(QStringLiteral("field \"%1\" must be an object with \"en\" and \"ko\"")
                           .arg(name));
                continue;
            }
            const QJsonObject e = a.at(i).toObject();
            CourseExample ex;
            // A refused text comes back empty, and the check for the taught word then skips it, so
            // one mistake does not give two messages.
            ex.en =
                c.text(e.value(u"en"), name + QStringLiteral(".en"), CourseLimits::EXAMPLE_CHARS);
            ex.ko =
                c.text(e.value(u"ko"), name + QStringLiteral(".ko"), CourseLimits::EXAMPLE_CHARS);
            // The learner hears the word taught in each sentence.
            if (!ex.en.isEmpty() && !row->word.isEmpty() && !HeadwordForms::uses(ex.en, row->word))
                c.fail(QStringLiteral("field \"%1.en\" does not use \"%2\" or a form of it")
                           .arg(name, row->word));
            row->examples << ex;
        }
    }
    return c.ok;
}

// The range limits only the search for missing words. Every file is read and checked in full, so a
// problem in a row outside the range also makes this return false, and _rows may hold rows outside
// it.
bool CourseSource::load(const QString &courseDir, const WordRange &range)
{
    _rows.clear();
    _problems.clear();
    QList<CourseRow> all;
    // Counts lines without a usable index, so that checkAcrossRows() can allow for them when words
    // are missing.
    int unplaced = 0;
    const QDir dir(courseDir);
    // Sorting by name fixes which of two clashing rows counts as the first one in the messages.
    const QStringList files =
        dir.entryList({QStringLiteral("*.jsonl")}, QDir::Files | QDir::Readable, QDir::Name);
    if (!dir.exists() || files.isEmpty()) {
        _problems.append(
            {courseDir, 0, QStringLiteral("no course files (*.jsonl) in this folder")});
        return false;
    }
    for (const QString &name : files) {
        const QString path = dir.filePath(name);
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            _problems.append({path, 0, QStringLiteral("cannot read: %1").arg(f.errorString())});
            continue;
        }
        QByteArray data = f.readAll();
        // Dropped so that column 1 of the first line is its first real character.
        if (data.startsWith("\xEF\xBB\xBF"))
            data.remove(0, 3);
        // Splitting "a\nb\n" would give a third, empty line, which parseLine() reports. Only one
        // newline is removed, so a further blank line at the end is still a problem.
        if (data.endsWith('\n'))
            data.chop(1);
        if (data.isEmpty())
            continue;
        // With CRLF files each line keeps its \r, which JSON treats as white space.
        const QList<QByteArray> lines = data.split('\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            CourseRow row;
            const bool ok = parseLine(lines.at(i), path, int(i) + 1, &row, &_problems);
            if (ok)
                _rows.append(row);
            // A broken row still counts as present and still takes part in
            // the checks across rows, so that every problem shows at once.
            if (row.index >= 0 && row.index < WORD_COUNT)
                all.append(row);
            else
                ++unplaced;
        }
    }
    checkAcrossRows(all, unplaced, courseDir, range);
    return _problems.isEmpty();
}

void CourseSource::checkAcrossRows(const QList<CourseRow> &all, int unplaced,
                                   const QString &courseDir, const WordRange &range)
{
    // The three tables hold pointers into all, so that list must stay unchanged while they are in
    // use.
    QHash<int, const CourseRow *> byIndex;
    // lesson -> translation -> first row with it
    QHash<int, QHash<QString, const CourseRow *>> translations;
    // case-folded headword -> first row with it
    QHash<QString, const CourseRow *> headwords;
    // The loop variable has to be a reference: its address is stored, and a copy would be gone
    // after each pass.
    for (const CourseRow &row : all) {
        if (const CourseRow *first = byIndex.value(row.index)) {
            _problems.append({row.file, row.line,
                              QStringLiteral("word index %1 already on %2:%3")
                                  .arg(row.index)
                                  .arg(first->file)
                                  .arg(first->line)});
            // The repeated row skips the word and translation checks, so a line pasted twice gives
            // one message and not three.
            continue;
        }
        byIndex.insert(row.index, &row);
        // A headword may appear once in the whole course, whatever its case.
        if (!row.word.isEmpty()) {
            // "March" and "march" share a key and therefore clash; the message prints both
            // spellings.
            const QString key = row.word.toCaseFolded();
            if (const CourseRow *first = headwords.value(key)) {
                _problems.append({row.file, row.line,
                                  QStringLiteral("duplicate word \"%1\": word %2 on %3:%4 is "
                                                 "\"%5\"")
                                      .arg(row.word)
                                      .arg(first->index)
                                      .arg(first->file)
                                      .arg(first->line)
                                      .arg(first->word)});
            } else {
                headwords.insert(key, &row);
            }
        }
        // The quiz tells the choices of a lesson apart by their text.
        auto &seen = translations[row.index / 40];
        // An empty translation was reported by parseLine(), and two of them must not count as
        // duplicates.
        if (row.ko.isEmpty())
            continue;
        // Translations are grouped by the index, not by the row's lesson field, so a row with a
        // wrong lesson number is still compared with its real neighbours.
        if (const CourseRow *first = seen.value(row.ko)) {
            _problems.append({row.file, row.line,
                              QStringLiteral("duplicate translation \"%1\" in lesson %2: "
                                             "word %3 on %4:%5 has it too")
                                  .arg(row.ko)
                                  .arg(row.index / 40 + 1)
                                  .arg(first->index)
                                  .arg(first->file)
                                  .arg(first->line)});
        } else {
            seen.insert(row.ko, &row);
        }
    }
    // Filled in ascending order, which partialCourseHint() relies on.
    QList<int> missing;
    for (int i = range.first; i <= range.last; ++i) {
        if (!byIndex.contains(i))
            missing << i;
    }
    // A line whose index could not be read is reported already; the index
    // it was meant to hold is not reported again as missing.
    if (missing.isEmpty() || missing.size() <= unplaced)
        return;
    // Reached only when more words are missing than there are lines without a usable index: with
    // two such lines, two missing words stay unreported, while three are all listed.
    _problems.append({courseDir, 0,
                      QStringLiteral("row count %1, expected %2 for words %3-%4 "
                                     "(missing word indexes %5). %6")
                          .arg(range.size() - missing.size())
                          .arg(range.size())
                          .arg(range.first)
                          .arg(range.last)
                          .arg(indexList(missing))
                          .arg(partialCourseHint(missing, byIndex.keys(), range))});
}

// Names the sets that lack words and, if it can, a run of words to build now. missing must be in
// ascending order; present may come in any order, as the keys of a QHash do.
QString CourseSource::partialCourseHint(const QList<int> &missing, QList<int> present,
                                        const WordRange &range)
{
    // Sets of ten words, numbered as the app shows them.
    QList<int> sets;
    // Comparing with the last set alone is enough to avoid repeats because missing is sorted.
    for (const int i : missing) {
        if (sets.isEmpty() || sets.last() != i / 10)
            sets << i / 10;
    }
    // A lesson has four sets: set 3 is "lesson 1 set 4" and set 7 is "lesson 2 set 4".
    auto setName = [](int set) {
        return QStringLiteral("lesson %1 set %2").arg(set / 4 + 1).arg(set % 4 + 1);
    };
    QStringList names;
    // Neighbouring sets are joined as in indexList(): sets 3, 4 and 5 become "lesson 1 set 4 to
    // lesson 2 set 2".
    for (qsizetype i = 0; i < sets.size() && names.size() < 5;) {
        qsizetype j = i;
        while (j + 1 < sets.size() && sets[j + 1] == sets[j] + 1)
            ++j;
        names << (i == j ? setName(sets[i])
                         : QStringLiteral("%1 to %2").arg(setName(sets[i]), setName(sets[j])));
        i = j + 1;
    }
    QString hint =
        QStringLiteral("Sets short of words: %1%2; the app shows \"네트워크 상태를 확인해 "
                       "주세요.\" on their missing cards.")
            .arg(names.join(QStringLiteral(", ")),
                 names.size() >= 5 ? QStringLiteral(", ...") : QString());
    // The first run of consecutive words there are, to build on its own.
    std::sort(present.begin(), present.end());
    // Words outside the requested range are dropped, or the suggested run could start with words
    // that were not asked for.
    present.erase(std::remove_if(present.begin(), present.end(),
                                 [&range](int i) { return !range.contains(i); }),
                  present.end());
    if (present.isEmpty())
        return hint;
    // Only the first unbroken run is suggested: words 5, 6, 7 and 20 give "5-7", and a lone word 5
    // gives "5".
    qsizetype end = 0;
    while (end + 1 < present.size() && present[end + 1] == present[end] + 1)
        ++end;
    const QString words = present.first() == present[end]
                              ? QString::number(present.first())
                              : QStringLiteral("%1-%2").arg(present.first()).arg(present[end]);
    return hint + QStringLiteral(" To build only the words there are, give --words %1.").arg(words);
}
