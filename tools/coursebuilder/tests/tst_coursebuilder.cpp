/*
 * Runs the builder binary and checks its exit code, its messages and the files it writes, and
 * calls some of its parts directly, such as the loudness meter and the stress marks. initTestCase
 * builds one tree from a copy of the real course, and the checks of names, layout, server files
 * and sounds read that shared tree, so no test may change it. Tests that need a changed source or
 * a failing tool make a temporary folder and fixture of their own. A slot ending in _data fills a
 * table, and the slot of the same name runs once for each of its rows.
 */
#include "BuilderRun.h"
#include "CourseBuilder.h"
#include "CourseSource.h"
#include "IpaNotation.h"
#include "LoudnessMeter.h"
#include "SoundLevel.h"
#include "SpeechRuns.h"
#include "SpeechTools.h"
#include "StressMarks.h"
#include "StudyTextComposer.h"
#include "WavFile.h"
#include "base/StudyTextRules.h"
#include "base/WordOrder.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>

// The builder as its users run it: the binary on a source, the tree it writes,
// and the texts cut back by the app's own rules.
class CourseBuilderTest : public QObject
{
    Q_OBJECT

private:
    // Owns the copied source and the shared tree; both are deleted with it when the test object
    // goes.
    QTemporaryDir _dir;
    CourseFixture _real; // a copy of the real course source
    QString _tree;       // words 0-4 and 999 built from it
    // Source rows by word index, filled in initTestCase; layoutAndCutRules compares the built
    // texts with them.
    QHash<int, CourseRow> _rows;
    // The last slash is needed, because paths such as ad/promo.png are appended as they are;
    // usageErrors expects a base URL without it to be refused.
    static inline const QString BASE = u"http://content.example:8470/content/"_qs;
    // Has to match the two --words ranges in initTestCase: 0-4 and 999 give six entries, which is
    // also the number of files expected in each sound folder.
    static inline const QList<int> BUILT = {0, 1, 2, 3, 4, 999};

    // A file that can't be opened gives the same empty bytes as an empty one, so a caller has to
    // check the content to notice a missing file.
    static QByteArray readFile(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // File names carry the number from the order table, not the word index, padded to five digits:
    // word 1 has 27 there and so gives "00027".
    static QString fileNumber(int idxWord)
    {
        return u"%1"_qs.arg(WordOrder::table().at(idxWord), 5, 10, QLatin1Char('0'));
    }

    // Modification times of every file in a tree, by relative path.
    static QHash<QString, QDateTime> stamps(const QString &root)
    {
        QHash<QString, QDateTime> out;
        QDirIterator it(root, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            out.insert(QDir(root).relativeFilePath(path), QFileInfo(path).lastModified());
        }
        return out;
    }

    // Lists the files that are new or have another modification time. A file that is gone from the
    // later tree is not listed, since only the later one is walked.
    static QStringList changed(const QHash<QString, QDateTime> &before,
                               const QHash<QString, QDateTime> &after)
    {
        QStringList out;
        for (auto it = after.begin(); it != after.end(); ++it) {
            // For a new file value() returns an invalid time, which differs from the real one, so
            // the file counts as changed.
            if (it.key() != u".build-state.json" && before.value(it.key()) != it.value())
                out << it.key();
        }
        // Hash order is arbitrary. Callers compare with literal lists, which therefore have to be
        // in sorted order too, "nag/" before "settings/" before "txt/".
        out.sort();
        return out;
    }

    // Rewrites the real copy's row of a word index through edit.
    bool editRow(const CourseFixture &source, int index,
                 const std::function<void(QJsonObject &)> &edit)
    {
        // The real course may be spread over several files, so each is searched until the index
        // turns up; false means that no row has it or that a file could not be read or written.
        const QDir course(QDir(source.dir).filePath(u"course"_qs));
        for (const QString &name : course.entryList({u"*.jsonl"_qs})) {
            QFile f(course.filePath(name));
            if (!f.open(QIODevice::ReadOnly))
                return false;
            // Without trimmed() the final line feed would make split() return an empty last line;
            // the write below puts that line feed back.
            QList<QByteArray> lines = f.readAll().trimmed().split('\n');
            f.close();
            for (QByteArray &l : lines) {
                QJsonObject o = QJsonDocument::fromJson(l).object();
                // A line without a whole-number index reads as -1 and so is not mistaken for word
                // 0.
                if (o.value(u"index").toInt(-1) != index)
                    continue;
                edit(o);
                // Only the edited row is serialised anew. The other lines keep their bytes, so a
                // rebuild sees a change in this one word.
                l = CourseFixture::line(o);
                return f.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                       f.write(lines.join('\n') + '\n') > 0;
            }
        }
        return false;
    }

    // Another headword for a fixture row, its examples using it too.
    static void renameRow(QJsonObject &o, const QString &word)
    {
        const QString old = o[u"word"_qs].toString();
        o[u"word"_qs] = word;
        o[u"examples"_qs] = QJsonDocument::fromJson(QJsonDocument(o[u"examples"_qs].toArray())
                                                        .toJson()
                                                        .replace(old.toUtf8(), word.toUtf8()))
                                .array();
    }

    // Returns the length in seconds, or -1 when ffprobe does not start, fails or needs more than
    // ten seconds; channels is written on success only.
    static double duration(const QString &mp3, int *channels)
    {
        QProcess p;
        p.start(u"ffprobe"_qs,
                {u"-v"_qs, u"error"_qs, u"-show_entries"_qs, u"format=duration:stream=channels"_qs,
                 u"-of"_qs, u"default=noprint_wrappers=1"_qs, mp3});
        // The -1 lies below the shortest length soundsDecode accepts, so a file that can't be
        // probed fails there as too short.
        if (!p.waitForFinished(10000) || p.exitCode() != 0)
            return -1;
        const QString out = QString::fromUtf8(p.readAllStandardOutput());
        *channels = QRegularExpression(u"channels=(\\d+)"_qs).match(out).captured(1).toInt();
        // ffprobe prints plain key=value lines here, and each key is searched for by name, so
        // their order does not matter.
        return QRegularExpression(u"duration=([\\d.]+)"_qs).match(out).captured(1).toDouble();
    }

    // Holds usable figures only after loudness() has returned true: a heading that is not found
    // leaves 0, which would read as a very loud sound.
    struct Loudness
    {
        double integrated = 0; // LUFS
        double samplePeak = 0; // dBFS
        double truePeak = 0;   // dBTP
    };

    // EBU R128 figures as ffmpeg reports them; silence padded after the end so
    // that a word shorter than one 400 ms block is measured too.
    // from and to (seconds) measure a stretch of the sound only.
    static bool loudness(const QString &mp3, Loudness *l, double from = -1, double to = -1)
    {
        // A negative start means the whole sound. From 0.4 to 1.8 the text is
        // "atrim=start=0.4:end=1.8,", and its last comma joins it to the filters that follow.
        const QString window =
            from >= 0 ? u"atrim=start=%1:end=%2,"_qs.arg(from).arg(to) : QString();
        QProcess p;
        // whole_dur is a minimum for the total length: a 0.25 s word gets 0.15 s of silence, a
        // sound over 0.4 s gets none. Both peak kinds have to be requested, or their headings
        // would be absent from the summary and the parse below would fail. The null output means
        // that ffmpeg writes no file.
        p.start(u"ffmpeg"_qs,
                {u"-hide_banner"_qs, u"-nostdin"_qs, u"-nostats"_qs, u"-i"_qs, mp3, u"-af"_qs,
                 window + u"apad=whole_dur=0.4,ebur128=peak=sample+true"_qs, u"-f"_qs, u"null"_qs,
                 u"-"_qs});
        if (!p.waitForFinished(20000) || p.exitCode() != 0)
            return false;
        const QString log = QString::fromUtf8(p.readAllStandardError());
        // The filter may log running figures before its closing summary, so the search starts at
        // the last "Summary:".
        const QString summary = log.mid(log.lastIndexOf(u"Summary:"_qs));
        // Takes the number on the line after a heading: "Integrated loudness:" followed by "I:
        // -16.1 LUFS" gives -16.1. A figure printed as "-inf" does not match, so the measurement
        // of a silent sound is reported as failed and not as 0.
        auto value = [&summary](const QString &heading, double *v) {
            const QRegularExpressionMatch m =
                QRegularExpression(heading + u":\\s*\\n\\s*\\w+:\\s*(-?[0-9.]+)"_qs).match(summary);
            *v = m.captured(1).toDouble();
            return m.hasMatch();
        };
        return value(u"Integrated loudness"_qs, &l->integrated) &&
               value(u"Sample peak"_qs, &l->samplePeak) && value(u"True peak"_qs, &l->truePeak);
    }

private slots:
    // Qt Test runs this before the other slots, and skips them when it fails, so they can rely on
    // the tree and the rows.
    void initTestCase()
    {
        QVERIFY(_dir.isValid());
        QVERIFY(_real.make(_dir.filePath(u"real"_qs), true));
        _tree = _dir.filePath(u"tree"_qs);
        // Two runs write to one tree. The second must add word 999 and leave words 0-4 in place,
        // or the file counts in the later tests would fall short of six.
        for (const QString &words : {u"0-4"_qs, u"999"_qs}) {
            const BuilderRun r = BuilderRun::run({u"--source"_qs, _real.dir, u"--out"_qs, _tree,
                                                  u"--words"_qs, words, u"--base-url"_qs, BASE});
            QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        }
        CourseSource source;
        // Row 999 is needed as well, although the range given is 0-4: layoutAndCutRules looks it
        // up in _rows and fails on an empty word. Loading therefore has to keep rows outside the
        // range.
        QVERIFY(source.load(QDir(_real.dir).filePath(u"course"_qs), {0, 4}));
        for (const CourseRow &row : source.rows())
            _rows.insert(row.index, row);
    }

    void help()
    {
        const BuilderRun r = BuilderRun::run({u"--help"_qs});
        QCOMPARE(r.exitCode, 0);
        // Each name is searched for in the merged output, and the failure message is the option
        // that is absent.
        for (const char *option :
             {"--out", "--source", "--words", "--jobs", "--no-sounds", "--base-url"})
            QVERIFY2(r.output.contains(QLatin1String(option)), option);
    }

    void usageErrors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        // No run may create this folder; usageErrors checks after each row that it does not exist.
        const QString out = _dir.filePath(u"unused"_qs);
        const QString src = _real.dir;
        QTest::addRow("no out") << QStringList{u"--source"_qs, src} << u"no output folder"_qs;
        QTest::addRow("reversed range")
            << QStringList{u"--source"_qs, src, u"--out"_qs, out, u"--words"_qs, u"5-2"_qs}
            << u"bad --words 5-2"_qs;
        // The highest word index is 999, so 1000 is the first end that is refused. The start, 990,
        // is fine by itself.
        QTest::addRow("range past the course")
            << QStringList{u"--source"_qs, src, u"--out"_qs, out, u"--words"_qs, u"990-1000"_qs}
            << u"bad --words"_qs;
        QTest::addRow("base url without slash")
            << QStringList{u"--source"_qs,        src, u"--out"_qs, out, u"--base-url"_qs,
                           u"http://x/content"_qs}
            << u"bad --base-url"_qs;
        // Gives the short form -j, while the message names the option as --jobs.
        QTest::addRow("no jobs") << QStringList{u"--source"_qs, src,    u"--out"_qs, out,
                                                u"-j"_qs,       u"0"_qs}
                                 << u"bad --jobs 0"_qs;
        QTest::addRow("missing source")
            << QStringList{u"--source"_qs, _dir.filePath(u"nope"_qs), u"--out"_qs, out}
            << u"does not exist"_qs;
        // Looks just for the option's own name, so the wording around it is left open.
        QTest::addRow("unknown option") << QStringList{u"--fast"_qs} << u"fast"_qs;
    }

    void usageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        const BuilderRun r = BuilderRun::run(args);
        // The exit codes tell the failures apart: 2 for bad arguments here, 1 for a faulty source
        // in validation and 3 for a failing tool in failingTools.
        QCOMPARE(r.exitCode, 2);
        QVERIFY2(r.output.contains(message), qPrintable(r.output));
        QVERIFY(!QFileInfo::exists(_dir.filePath(u"unused"_qs)));
    }

    // Each row describes a source that must be refused. The fixture's rows stand in index order
    // from 0, so the line in a message is the word index plus one: a fault in word 3 is reported
    // at lessons.jsonl:4. Several messages in one row must all appear, in whatever order.
    void validation_data()
    {
        QTest::addColumn<QList<QByteArray>>("lines");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("file"); // a source file to replace, relative
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QStringList>("messages");

        QList<QByteArray> good;
        for (int i = 0; i < 5; ++i)
            good << CourseFixture::line(CourseFixture::row(i));
        const QStringList range = {u"--words"_qs, u"0-4"_qs};
        // Returns the good course with one row edited. The index serves both as word index and as
        // place in the list, which holds because rows 0-4 stand in order; good itself stays
        // unchanged for the next case.
        auto with = [&](int index, const std::function<void(QJsonObject &)> &edit) {
            QList<QByteArray> lines = good;
            QJsonObject o = CourseFixture::row(index);
            edit(o);
            lines[index] = CourseFixture::line(o);
            return lines;
        };
        // The values have to be streamed in the order of the addColumn calls: lines, args, file,
        // data, messages. The parameters are ordered differently so that file and data can be left
        // out.
        auto add = [](QTestData &d, const QList<QByteArray> &lines, const QStringList &args,
                      const QStringList &messages, const QString &file = {},
                      const QByteArray &data = {}) {
            d << lines << args << file << data << messages;
        };

        add(QTest::addRow("missing field"), with(1, [](QJsonObject &o) { o.remove(u"ko"_qs); }),
            range, {u"lessons.jsonl:2: missing field \"ko\""_qs});
        {
            // Works on the JSON bytes: the C++ text "\\n" puts a backslash and an n into the line,
            // which the JSON parser turns into a line feed. The row stays on one line of the file,
            // so the fault is found in the field and not in the splitting of lines.
            QList<QByteArray> lines = good;
            lines[2].replace("소리 내어", "소리\\n내어");
            add(QTest::addRow("line break"), lines, range,
                {u"lessons.jsonl:3: field \"explain\" holds a line break"_qs});
        }
        add(QTest::addRow("tab in word"),
            with(3, [](QJsonObject &o) { o[u"word"_qs] = u"mu\tsic"_qs; }), range,
            {u"lessons.jsonl:4: field \"word\" holds a tab"_qs});
        add(QTest::addRow("tab in example"),
            with(1,
                 [](QJsonObject &o) {
                     // toArray() returns a copy, so the edited array has to be stored back in the
                     // row.
                     QJsonArray a = o[u"examples"_qs].toArray();
                     a[0] = QJsonObject{{u"en"_qs, u"Go."_qs}, {u"ko"_qs, u"가\t라."_qs}};
                     o[u"examples"_qs] = a;
                 }),
            range, {u"lessons.jsonl:2: field \"examples[0].ko\" holds a tab"_qs});
        // Rows 1 and 3 both belong to lesson 1, which holds indexes 0 to 39, so the shared
        // translation clashes within one lesson.
        add(QTest::addRow("duplicate translation"),
            with(3, [](QJsonObject &o) { o[u"ko"_qs] = u"뜻 1"_qs; }), range,
            {u"lessons.jsonl:4: duplicate translation \"뜻 1\" in lesson 1: word 1 on "_qs});
        {
            // Every repeat is reported, each naming the first; case does not matter.
            // The examples keep using the headword, whatever its case.
            QList<QByteArray> lines = with(3, [](QJsonObject &o) { renameRow(o, u"Apple"_qs); });
            // Words 3 and 4 both repeat word 0. Each is compared with the first holder and not
            // with each other, which gives two problems and not three.
            QJsonObject o = CourseFixture::row(4);
            renameRow(o, u"APPLE"_qs);
            lines[4] = CourseFixture::line(o);
            add(QTest::addRow("duplicate word"), lines, range,
                {u"lessons.jsonl:4: duplicate word \"Apple\": word 0 on "_qs,
                 u"lessons.jsonl:1 is \"apple\""_qs,
                 u"lessons.jsonl:5: duplicate word \"APPLE\": word 0 on "_qs, u"2 problem(s)"_qs});
        }
        // Index 1000 is one past the end of the course. It is refused as unknown, which is a
        // different fault from lying outside the --words range.
        add(QTest::addRow("unknown word index"),
            good + QList<QByteArray>{CourseFixture::line(CourseFixture::row(1000))}, range,
            {u"lessons.jsonl:6: unknown word index 1000 (0 to 999)"_qs});
        // A digit in quotes is text in JSON and must not be converted silently.
        add(QTest::addRow("index not a number"),
            with(2, [](QJsonObject &o) { o[u"index"_qs] = u"2"_qs; }), range,
            {u"lessons.jsonl:3: field \"index\" must be a whole number"_qs});
        add(QTest::addRow("index not whole"), with(2, [](QJsonObject &o) { o[u"index"_qs] = 2.5; }),
            range, {u"lessons.jsonl:3: field \"index\" must be a whole number"_qs});
        // 1e300 is a whole number, so it passes that check, but it fits no integer type; the range
        // has to be judged on the double, before a conversion.
        add(QTest::addRow("lesson far out of range"),
            with(2, [](QJsonObject &o) { o[u"lesson"_qs] = 1e300; }), range,
            {u"lessons.jsonl:3: field \"lesson\" is out of range"_qs});
        // The smallest 64-bit integer is about -9.2e18, so -1e19 can't be converted either.
        add(QTest::addRow("index far below range"),
            with(2, [](QJsonObject &o) { o[u"index"_qs] = -1e19; }), range,
            {u"lessons.jsonl:3: field \"index\" is out of range"_qs});
        add(QTest::addRow("word index twice"),
            good + QList<QByteArray>{CourseFixture::line(CourseFixture::row(2))}, range,
            {u"lessons.jsonl:6: word index 2 already on "_qs});
        // Words 0-4 need five rows and get four; the message has to name the gap and not just the
        // count.
        add(QTest::addRow("row missing in the range"),
            QList<QByteArray>{good[0], good[1], good[3], good[4]}, range,
            {u"row count 4, expected 5 for words 0-4 (missing word indexes 2)"_qs});
        // Empty args mean the whole course, words 0 to 999. With 25 lessons of 40 words and four
        // sets each, a set has ten words, so five rows leave even lesson 1 set 1 short, and the
        // gap runs on to the last set of lesson 25.
        add(QTest::addRow("rows missing in the course"), good, {},
            {u"row count 5, expected 1000 for words 0-999 (missing word indexes 5-999)"_qs,
             u"Sets short of words: lesson 1 set 1 to lesson 25 set 4; the app shows "
             "\"네트워크 상태를 확인해 주세요.\" on their missing cards."_qs,
             u"To build only the words there are, give --words 0-4."_qs});
        add(QTest::addRow("not JSON"), QList<QByteArray>{good[0], "{\"index\":1,", good[2]},
            {u"--words"_qs, u"0"_qs}, {u"lessons.jsonl:2: not valid JSON"_qs});
        {
            // "뜻" in EUC-KR: the line is told apart from broken JSON.
            QList<QByteArray> lines = good;
            // The column is taken before the bytes are swapped. The part in front of the syllable
            // is decoded first, so that its length counts characters, and 1 is added because
            // columns start at 1. 0xB6 is a continuation byte in UTF-8 and can't begin a
            // character, so it is the first byte to be reported.
            const qsizetype at = lines[0].indexOf("\xEB\x9C\xBB");
            const int column = int(QString::fromUtf8(lines[0].left(at)).size()) + 1;
            lines[0].replace("\xEB\x9C\xBB", "\xB6\xE6");
            add(QTest::addRow("not UTF-8"), lines, range,
                {u"lessons.jsonl:1: not valid UTF-8: byte 0xB6 at column %1"_qs.arg(column)});
        }
        // Hangul is three bytes a character: the column counts characters.
        add(QTest::addRow("JSON error column in characters"),
            QList<QByteArray>{good[0],
                              "{\"ko\":\"\xEB\x9C\xBB\xEB\x9C\xBB\xEB\x9C\xBB\" \"index\":1}"},
            {u"--words"_qs, u"0"_qs},
            {u"lessons.jsonl:2: not valid JSON: unterminated object at column 14"_qs});
        // The limit counts characters and not bytes: 4399 Hangul syllables take 13197 bytes in
        // UTF-8, and the message has to say 4399.
        add(QTest::addRow("explanation too long"),
            with(1, [](QJsonObject &o) { o[u"explain"_qs] = QString(4399, u'가'); }), range,
            {u"lessons.jsonl:2: field \"explain\" is 4399 characters long, more than 300"_qs});
        // The five sentences all use the row's headword "river", so their number is the fault that
        // is left.
        add(QTest::addRow("too many examples"),
            with(1,
                 [](QJsonObject &o) {
                     QJsonArray a;
                     for (int i = 0; i < 5; ++i)
                         a << QJsonObject{{u"en"_qs, u"A river."_qs}, {u"ko"_qs, u"강."_qs}};
                     o[u"examples"_qs] = a;
                 }),
            range, {u"lessons.jsonl:2: field \"examples\" holds 5 sentences, more than 4"_qs});
        // Row 1 has the headword "river", which the new first sentence lacks; the second example
        // still has it, so each sentence must be checked on its own.
        add(QTest::addRow("example without the headword"),
            with(1,
                 [](QJsonObject &o) {
                     QJsonArray a = o[u"examples"_qs].toArray();
                     a[0] = QJsonObject{{u"en"_qs, u"The sea is blue."_qs},
                                        {u"ko"_qs, u"바다가 파래요."_qs}};
                     o[u"examples"_qs] = a;
                 }),
            range,
            {u"lessons.jsonl:2: field \"examples[0].en\" does not use \"river\" or a form of it"_qs});
        // The message must name the offending symbol and also the one to write in its place.
        add(QTest::addRow("pron outside the notation"),
            with(0, [](QJsonObject &o) { o[u"pron"_qs] = u"ˈæpəɹ"_qs; }), range,
            {u"lessons.jsonl:1: field \"pron\" holds \"ɹ\" (write r), not in the dictionary "
             "notation"_qs});
        // Both rows of the range are there, so the blank line between them is the one fault, and
        // it keeps its own line number.
        add(QTest::addRow("blank line"), QList<QByteArray>{good[0], "", good[1]},
            {u"--words"_qs, u"0-1"_qs}, {u"lessons.jsonl:2: empty line"_qs});
        // In the nag text "#" divides the explanation from the related words, so one inside the
        // explanation would make that border ambiguous.
        add(QTest::addRow("hash in explanation"),
            with(1, [](QJsonObject &o) { o[u"explain"_qs] = u"#1 단어예요."_qs; }), range,
            {u"lessons.jsonl:2: field \"explain\" holds \"#\""_qs});
        // Related words are joined with commas in the text, where "b,c" would read as two words.
        add(QTest::addRow("comma in related word"),
            with(1,
                 [](QJsonObject &o) {
                     o[u"related"_qs] = QJsonArray{u"a"_qs, u"b,c"_qs};
                 }),
            range, {u"lessons.jsonl:2: field \"related[1]\" holds \",\""_qs});
        // The head line has the form word [pronunciation], so a bracket in the word would put the
        // cut in the wrong place.
        add(QTest::addRow("bracket in word"),
            with(0, [](QJsonObject &o) { o[u"word"_qs] = u"app[le"_qs; }), range,
            {u"lessons.jsonl:1: field \"word\" holds \"[\""_qs});
        add(QTest::addRow("no examples"),
            with(4, [](QJsonObject &o) { o[u"examples"_qs] = QJsonArray(); }), range,
            {u"lessons.jsonl:5: field \"examples\" must be a list of one or more sentences"_qs});
        // Index 1 belongs to lesson 1, since 1 / 40 + 1 is 1; the lesson field has to agree with
        // the index.
        add(QTest::addRow("wrong lesson"), with(1, [](QJsonObject &o) { o[u"lesson"_qs] = 2; }),
            range, {u"lessons.jsonl:2: lesson 2 does not hold word index 1 (its lesson is 1)"_qs});
        // An unknown name is an error and is not skipped: pron may be absent, so a misspelt one
        // would otherwise go unnoticed.
        add(QTest::addRow("misspelt field"),
            with(1, [](QJsonObject &o) { o[u"pronunciation"_qs] = u"x"_qs; }), range,
            {u"lessons.jsonl:2: unknown field \"pronunciation\""_qs});
        {
            // Faults on two different lines in one run: checking has to go on after the first, and
            // the count must be 2.
            QList<QByteArray> lines = with(1, [](QJsonObject &o) { o.remove(u"word"_qs); });
            QJsonObject o = CourseFixture::row(3);
            o[u"ko"_qs] = u"뜻\t3"_qs;
            lines[3] = CourseFixture::line(o);
            add(QTest::addRow("every problem"), lines, range,
                {u"lessons.jsonl:2: missing field \"word\""_qs,
                 u"lessons.jsonl:4: field \"ko\" holds a tab"_qs, u"2 problem(s)"_qs});
        }
        // Row 3 lacks its word but still has a translation, so it has to take part in the
        // comparison with the other rows.
        add(QTest::addRow("broken row in the checks across rows"),
            with(3,
                 [](QJsonObject &o) {
                     o.remove(u"word"_qs);
                     o[u"ko"_qs] = u"뜻 1"_qs;
                 }),
            range,
            {u"lessons.jsonl:4: missing field \"word\""_qs,
             u"lessons.jsonl:4: duplicate translation \"뜻 1\""_qs});
        // Word 4 is not asked for with 0-1, yet its fault stops the build as well.
        add(QTest::addRow("rows outside the range are checked"),
            with(4, [](QJsonObject &o) { o.remove(u"explain"_qs); }), {u"--words"_qs, u"0-1"_qs},
            {u"lessons.jsonl:5: missing field \"explain\""_qs});
        // JSON true is not the text "true". The good course makes sure that the settings are what
        // is refused.
        add(QTest::addRow("force update as a boolean"), good, range,
            {u"settings.json: \"isForceUpdate\" must be the text \"true\" or \"false\""_qs},
            u"settings/settings.json"_qs,
            R"({"version_ios":"1.0.0","version_and":"1.0.0","isForceUpdate":true})");
        // The space and the letters in "1.0 beta" break the rule of digits and dots.
        add(QTest::addRow("bad version"), good, range,
            {u"settings.json: \"version_and\" must be a text of dotted digits"_qs},
            u"settings/settings.json"_qs,
            R"({"version_ios":"1.0.0","version_and":"1.0 beta","isForceUpdate":"false"})");
        // The file is well-formed XML with every other element in place, so the missing element is
        // what must be named.
        add(QTest::addRow("promotion without picture"), good, range,
            {u"ad_contents.xml: <app> lacks <imgurl>"_qs}, u"ad/ad_contents.xml"_qs,
            "<ads><app><id>1</id><load>true</load><market_url_ios>https://a.example/"
            "</market_url_ios><market_url_and>https://b.example/</market_url_and></app></ads>");
        // The name would lead out of the ad folder once the placeholder is replaced by the base
        // URL.
        add(QTest::addRow("promotion picture outside ad/"), good, range,
            {u"<imgurl> must name ad/<name>.png under the base URL, not ../x.png"_qs},
            u"ad/ad_contents.xml"_qs,
            "<ads><app><id>1</id><load>true</load><imgurl>{{BASE_URL}}../x.png</imgurl>"
            "<market_url_ios>https://a.example/</market_url_ios>"
            "<market_url_and>https://b.example/</market_url_and></app></ads>");
    }

    void validation()
    {
        QFETCH(QList<QByteArray>, lines);
        QFETCH(QStringList, args);
        QFETCH(QString, file);
        QFETCH(QByteArray, data);
        QFETCH(QStringList, messages);
        QTemporaryDir dir;
        CourseFixture source;
        // The real course is left out, so that the row's own lines are the whole course.
        QVERIFY(source.make(dir.filePath(u"src"_qs), false));
        QVERIFY(source.writeCourse(lines));
        // Has to follow make(), which copies the real settings and promotion files and would
        // overwrite the replacement.
        if (!file.isEmpty())
            QVERIFY(source.writeFile(file, data));
        const QString out = dir.filePath(u"out"_qs);
        const BuilderRun r =
            BuilderRun::run(QStringList{u"--source"_qs, source.dir, u"--out"_qs, out} + args);
        // The source is checked as a whole before anything is written, so the output folder must
        // not even exist after a refusal.
        QCOMPARE(r.exitCode, 1);
        for (const QString &m : messages)
            QVERIFY2(r.output.contains(m),
                     qPrintable(u"want: "_qs + m + u"\ngot:\n"_qs + r.output));
        QVERIFY(r.output.contains(u"nothing built"_qs));
        QVERIFY2(!QFileInfo::exists(out), "nothing may be written while the source is wrong");
    }

    void fileNames()
    {
        // The app's own numbering, spot-checked against known values.
        QVERIFY(QFileInfo::exists(_tree + u"/txt/nags_001/nag_00027.txt"_qs));
        QVERIFY(QFileInfo::exists(_tree + u"/sen/sen_00999.mp3"_qs));
        QCOMPARE(CourseBuilder::relativePath(CourseBuilder::Output::NagText, 1),
                 u"txt/nags_001/nag_00027.txt"_qs);
        // Each word has five files, two texts and three sounds, all with the same number. The size
        // check also catches files that were created but left empty.
        for (const int i : BUILT) {
            const QString n = fileNumber(i);
            for (const QString &path :
                 {u"txt/nags_001/nag_"_qs + n + u".txt"_qs, u"txt/sens/sen_"_qs + n + u".txt"_qs,
                  u"word/word_"_qs + n + u".mp3"_qs, u"nag/nag_"_qs + n + u".mp3"_qs,
                  u"sen/sen_"_qs + n + u".mp3"_qs})
                QVERIFY2(QFileInfo(QDir(_tree).filePath(path)).size() > 0, qPrintable(path));
        }
        // Nothing outside the requested words.
        QVERIFY(!QFileInfo::exists(_tree + u"/txt/nags_001/nag_"_qs + fileNumber(5) + u".txt"_qs));
        // Hidden files are counted as well, so a temporary file left under a dot name would break
        // the equality.
        QCOMPARE(QDir(_tree + u"/nag"_qs).entryList(QDir::Files | QDir::Hidden).size(),
                 BUILT.size());
    }

    void layoutAndCutRules_data()
    {
        QTest::addColumn<int>("index");
        for (const int i : BUILT)
            QTest::addRow("word %d", i) << i;
    }

    void layoutAndCutRules()
    {
        QFETCH(int, index);
        // value() returns a default row for an index that was not loaded; the check of the word
        // below catches that.
        const CourseRow row = _rows.value(index);
        QVERIFY(!row.word.isEmpty());
        const QString n = fileNumber(index);
        const QString nag =
            QString::fromUtf8(readFile(_tree + u"/txt/nags_001/nag_"_qs + n + u".txt"_qs));
        const QString sen =
            QString::fromUtf8(readFile(_tree + u"/txt/sens/sen_"_qs + n + u".txt"_qs));

        // Rebuilds from the source what the app should cut out of each file: the explanation, "#"
        // and the related words for the nag text, and English and Korean lines in turn for the
        // sentences.
        const QString related = row.related.join(u',');
        QStringList sentences;
        for (const CourseExample &e : row.examples)
            sentences << e.en << e.ko;
        const QList<QPair<QString, QString>> texts = {{nag, row.explain + u'#' + related},
                                                      {sen, sentences.join(u'\n')}};
        QString pron;
        for (const auto &[text, content] : texts) {
            const QStringList lines = text.split(u'\n');
            // The least a text can have is the head, a blank line, the translation, a blank line
            // and one line of content.
            QVERIFY(lines.size() >= 5);
            // The first group may hold spaces, so a headword of several words passes; the second
            // may hold no bracket. "hello [həˈloʊ]" gives "hello" and "həˈloʊ", without the space
            // between them.
            const auto head = QRegularExpression(u"^(.+) \\[([^\\[\\]]+)\\]$"_qs).match(lines[0]);
            QVERIFY2(head.hasMatch(), qPrintable(lines[0]));
            QCOMPARE(head.captured(1), row.word);
            QCOMPARE(lines[1], QString());
            QCOMPARE(lines[2], row.ko);
            QCOMPARE(lines[3], QString());
            QVERIFY2(!text.endsWith(u'\n'), "the last related word or sentence gets no line feed");

            // The same text is now cut by the app's own rules, so a layout that looks right but
            // that the app would cut differently fails too.
            const StudyItem item = StudyTextRules::extractStudyItem(text);
            QCOMPARE(item.title, row.word + u' '); // the space before "[" stays
            QCOMPARE(item.pron, head.captured(2));
            QCOMPARE(item.trans, row.ko);
            QCOMPARE(item.content, content);
            // A pronunciation written in the source row must arrive unchanged, whatever the
            // lexicon or the synthesiser would say.
            if (!row.pron.isEmpty())
                QCOMPARE(item.pron, row.pron);
            if (pron.isEmpty())
                pron = item.pron;
            QCOMPARE(item.pron, pron); // both texts show the same head
        }
    }

    void composedTextsCut_data()
    {
        QTest::addColumn<QString>("ko");
        QTest::addColumn<QString>("pron");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("trans");
        // The title keeps the space in front of the bracket, as the app's rules cut it, so the
        // expected value is "apple " and not "apple".
        QTest::addRow("usual") << u"사과"_qs << u"ˈæpəl"_qs << u"apple "_qs << u"사과"_qs;
        // The cut rules pass over a one-character line's own line feed.
        QTest::addRow("one-character translation")
            << u"개"_qs << u"dɔɡ"_qs << u"apple "_qs << u"개\n"_qs;
        // Without a pronunciation the title comes back without a space at its end.
        QTest::addRow("no pronunciation") << u"사과"_qs << QString() << u"apple"_qs << u"사과"_qs;
    }

    void composedTextsCut()
    {
        QFETCH(QString, ko);
        QFETCH(QString, pron);
        QFETCH(QString, title);
        QFETCH(QString, trans);
        CourseRow row;
        row.word = u"apple"_qs;
        row.ko = ko;
        // Brackets in the explanation must survive: the pronunciation is to be taken from the head
        // line alone.
        row.explain = u"사과예요. (a) [b] 괄호도 됩니다."_qs;
        row.related = {u"fruit"_qs, u"apple pie"_qs};
        row.examples = {{u"An apple."_qs, u"사과 하나."_qs}, {u"Two."_qs, u"둘."_qs}};
        // Composer and cut rules are called directly, one on the output of the other, so neither a
        // built tree nor a speech tool is needed.
        const StudyItem nag =
            StudyTextRules::extractStudyItem(StudyTextComposer::nagText(row, pron));
        QCOMPARE(nag.title, title);
        QCOMPARE(nag.pron, pron);
        QCOMPARE(nag.trans, trans);
        QCOMPARE(nag.content, row.explain + u"#fruit,apple pie"_qs);
        const StudyItem sen =
            StudyTextRules::extractStudyItem(StudyTextComposer::sentenceText(row, pron));
        QCOMPARE(sen.content, u"An apple.\n사과 하나.\nTwo.\n둘."_qs);
    }

    void serverFiles()
    {
        // The source's settings, stamped with the built content's version.
        QJsonObject settings =
            QJsonDocument::fromJson(readFile(_tree + u"/settings/settings.json"_qs)).object();
        static const QRegularExpression version(u"^[0-9a-f]{16}$"_qs);
        // take() also removes the version from the object, so that what is left can be compared as
        // a whole with the source's settings.
        QVERIFY(version.match(settings.take(u"contentVersion").toString()).hasMatch());
        QCOMPARE(
            settings,
            QJsonDocument::fromJson(readFile(_real.dir + u"/settings/settings.json"_qs)).object());
        QCOMPARE(settings.value(u"isForceUpdate").toString(), u"false"_qs);

        QXmlStreamReader xml(readFile(_tree + u"/ad/ad_contents.xml"_qs));
        QHash<QString, QString> app;
        // The first call enters the root and the next ones its children. Inside the app element
        // each child is stored as name and text; readElementText() moves past the child's end tag,
        // which lets the inner loop go on to the next one.
        while (xml.readNextStartElement()) {
            if (xml.name() == u"app") {
                while (xml.readNextStartElement())
                    app.insert(xml.name().toString(), xml.readElementText());
                break;
            }
        }
        QVERIFY(!xml.hasError());
        // The source writes a placeholder in front of the picture's path, and the built file has
        // to carry BASE in its place.
        QCOMPARE(app.value(u"imgurl"_qs), BASE + u"ad/promo.png"_qs);
        for (const QString &k : {u"id"_qs, u"load"_qs, u"market_url_ios"_qs, u"market_url_and"_qs})
            QVERIFY2(!app.value(k).isEmpty(), qPrintable(k));
        // Searches the raw file, so a placeholder left in a part that the parser loop does not
        // read is found as well.
        QVERIFY(!readFile(_tree + u"/ad/ad_contents.xml"_qs).contains("{{BASE_URL}}"));
        const QImage picture(_tree + u"/ad/promo.png"_qs);
        QCOMPARE(picture.width(), 510);
        QVERIFY(picture.height() > 100);
    }

    void soundsDecode_data()
    {
        // Shortest and longest are seconds. The bounds are loose: they catch an almost empty file
        // or a runaway one, not a small change of pace.
        QTest::addColumn<QString>("folder");
        QTest::addColumn<double>("shortest");
        QTest::addColumn<double>("longest");
        QTest::addRow("word") << u"word"_qs << 0.2 << 4.0;
        QTest::addRow("nag") << u"nag"_qs << 2.0 << 90.0;
        QTest::addRow("sentences") << u"sen"_qs << 0.8 << 40.0;
    }

    void soundsDecode()
    {
        QFETCH(QString, folder);
        QFETCH(double, shortest);
        QFETCH(double, longest);
        // Without ffprobe duration() would return -1 for every file and the test would fail for
        // want of a tool.
        if (QStandardPaths::findExecutable(u"ffprobe"_qs).isEmpty())
            QSKIP("ffprobe (ffmpeg) is not installed");
        const QDir dir(QDir(_tree).filePath(folder));
        const QStringList files = dir.entryList({u"*.mp3"_qs}, QDir::Files);
        QCOMPARE(files.size(), BUILT.size());
        for (const QString &f : files) {
            int channels = 0;
            const double seconds = duration(dir.filePath(f), &channels);
            QVERIFY2(seconds >= shortest && seconds <= longest,
                     qPrintable(u"%1: %2 s"_qs.arg(f).arg(seconds)));
            // The files must be mono; a failed channel match reads as 0 and fails here too.
            QCOMPARE(channels, 1);
        }
    }

    void soundLevels_data()
    {
        QTest::addColumn<QString>("folder");
        QTest::addRow("word") << u"word"_qs;
        QTest::addRow("nag") << u"nag"_qs;
        QTest::addRow("sentences") << u"sen"_qs;
    }

    // Every sound at one loudness, with room under full scale: no clipping,
    // and none louder than the others when the app plays them in a row.
    void soundLevels()
    {
        QFETCH(QString, folder);
        const QDir dir(QDir(_tree).filePath(folder));
        const QStringList files = dir.entryList({u"*.mp3"_qs}, QDir::Files);
        QCOMPARE(files.size(), BUILT.size());
        for (const QString &f : files) {
            Loudness l;
            QVERIFY2(loudness(dir.filePath(f), &l), qPrintable(f));
            const QString figures = u"%1: %2 LUFS, sample peak %3 dBFS, true peak %4 dBTP"_qs.arg(f)
                                        .arg(l.integrated)
                                        .arg(l.samplePeak)
                                        .arg(l.truePeak);
            // The course level is -16 LUFS with one unit of room each way: -16.8 passes and -17.2
            // does not.
            QVERIFY2(std::abs(l.integrated - -16.0) <= 1.0, qPrintable(figures));
            // True peak includes what the waveform reaches between two samples, so it can lie
            // above the sample peak and needs its own limit.
            QVERIFY2(l.truePeak <= -1.0, qPrintable(figures));
            QVERIFY2(l.samplePeak < 0.0, qPrintable(figures));
        }
    }

    void meterReadsSine()
    {
        // BS.1770: a 1 kHz sine at -20 dBFS in one channel is -23.0 LUFS.
        const int rate = 32000;
        // Two seconds of sound, 64000 samples, are long enough for several 400 ms blocks.
        QVector<float> sine(rate * 2);
        for (qsizetype i = 0; i < sine.size(); ++i)
            sine[i] = float(0.1 * std::sin(2 * M_PI * 1000.0 * double(i) / rate));
        // Amplitude 0.1 is 20 * log10(0.1) = -20 dBFS, the expected peak. The mean square is 0.1 *
        // 0.1 / 2 = 0.005, or -23 dB; at 1 kHz the weighting filter's gain and the standard's
        // constant of -0.691 cancel out, so -23 is the loudness too.
        const LoudnessMeter::Result r = LoudnessMeter::measure(sine, rate);
        QVERIFY2(std::abs(r.integrated - -23.0) < 0.1, qPrintable(QString::number(r.integrated)));
        QVERIFY2(std::abs(r.truePeak - -20.0) < 0.1, qPrintable(QString::number(r.truePeak)));
    }

    void levelling_data()
    {
        QTest::addColumn<double>("amplitude");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<bool>("clicks"); // full-scale spikes a limiter has to catch
        QTest::addColumn<bool>("ok");
        QTest::addRow("quiet") << 0.01 << 2.0 << false << true;
        QTest::addRow("clipping, with spikes") << 1.0 << 2.0 << true << true;
        // A measuring block is 0.4 s long and this sound 0.25 s, so it doesn't fill even one.
        QTest::addRow("shorter than a block") << 0.2 << 0.25 << true << true;
        // No gain can bring silence to a level, so level() has to report failure here.
        QTest::addRow("silence") << 0.0 << 1.0 << false << false;
    }

    void levelling()
    {
        QFETCH(double, amplitude);
        QFETCH(double, seconds);
        QFETCH(bool, clicks);
        QFETCH(bool, ok);
        const int rate = 22050;
        // The product is cut to whole samples: 0.25 s at 22050 gives 5512 and not 5512.5.
        QVector<float> sound(qsizetype(seconds * rate));
        for (qsizetype i = 0; i < sound.size(); ++i) {
            const double t = double(i) / rate;
            // A voice-like tone: 180 Hz with harmonics, rising and falling.
            const double tone = std::sin(2 * M_PI * 180 * t) + 0.5 * std::sin(2 * M_PI * 540 * t) +
                                0.3 * std::sin(2 * M_PI * 1260 * t);
            // The three tones can add up to almost 1.8, so amplitude 1.0 is clipped hard by the
            // clamp. The slow sine starts and ends at 0, which gives the sound a soft beginning
            // and end.
            sound[i] =
                float(std::clamp(amplitude * tone * std::sin(M_PI * t / seconds), -1.0, 1.0));
            // Puts a full-scale sample at 1000, 3000, 5000 and so on, three of them in the 5512
            // samples of the short sound. Gain alone can't bring the loudness to the target and
            // keep these under the peak limit if the rest is quiet.
            if (clicks && i % 2000 == 1000)
                sound[i] = 1.0f;
        }
        LoudnessMeter::Result r;
        // level() changes the samples in place. The checks below measure the changed samples
        // afresh and do not use the figures it reports.
        QCOMPARE(SoundLevel::level(&sound, rate, &r), ok);
        if (!ok)
            return;
        const LoudnessMeter::Result again = LoudnessMeter::measure(sound, rate);
        QVERIFY2(std::abs(again.integrated - SoundLevel::TARGET_LUFS) <= SoundLevel::TOLERANCE_LU,
                 qPrintable(QString::number(again.integrated)));
        // Asks for half a decibel more than the constant, so a result that just touches the limit
        // fails.
        QVERIFY2(again.truePeak <= SoundLevel::MAX_TRUE_PEAK_DBTP - 0.5,
                 qPrintable(QString::number(again.truePeak)));
    }

    // The synthesiser puts the stress mark right before the vowel, a dictionary puts it before the
    // syllable. The mark has to move left over the consonants that can begin a syllable together,
    // and no further.
    void stressMarks_data()
    {
        QTest::addColumn<QString>("espeak");
        QTest::addColumn<QString>("dictionary");
        QTest::addRow("one consonant") << u"həlˈoʊ"_qs << u"həˈloʊ"_qs;
        QTest::addRow("already at the start") << u"ˈæpəl"_qs << u"ˈæpəl"_qs;
        QTest::addRow("cluster at the word start") << u"stɹˈiːt"_qs << u"ˈstɹiːt"_qs;
        // Between the vowels stand k, s, t and ɹ. "stɹ" can begin a syllable and "kstɹ" can't, so
        // k stays with the syllable before.
        QTest::addRow("three-consonant onset") << u"ɛkstɹˈiːm"_qs << u"ɛkˈstɹiːm"_qs;
        // "db" begins no syllable, so the mark passes b alone.
        QTest::addRow("no onset of two") << u"ɡʊdbˈaɪ"_qs << u"ɡʊdˈbaɪ"_qs;
        QTest::addRow("onset with r") << u"kəntɹˈoʊl"_qs << u"kənˈtɹoʊl"_qs;
        // The mark of secondary stress already stands at the start and must stay, while the
        // primary one moves over n.
        QTest::addRow("secondary and primary") << u"ˌɪntɚnˈæʃənəl"_qs << u"ˌɪntɚˈnæʃənəl"_qs;
        // dʒ is written with two characters but is one sound, so the mark has to pass both; n
        // stays in front of it.
        QTest::addRow("affricate is one sound") << u"ɛndʒˈɔɪ"_qs << u"ɛnˈdʒɔɪ"_qs;
        QTest::addRow("after a long vowel") << u"fˈɑːðɚ"_qs << u"ˈfɑːðɚ"_qs;
        // ŋ can't begin a syllable, so here the mark does not move at all.
        QTest::addRow("ng begins no syllable") << u"sɪŋˈɛ"_qs << u"sɪŋˈɛ"_qs;
        // The space ends the search for consonants, or the mark could slip into the word before.
        QTest::addRow("phrase stops at the space") << u"ɐ lˈɑːt"_qs << u"ɐ ˈlɑːt"_qs;
        QTest::addRow("two words") << u"lˈʊk ɐftɚ"_qs << u"ˈlʊk ɐftɚ"_qs;
        QTest::addRow("no mark") << u"ðə"_qs << u"ðə"_qs;
    }

    void stressMarks()
    {
        QFETCH(QString, espeak);
        QFETCH(QString, dictionary);
        QCOMPARE(StressMarks::toSyllableStart(espeak), dictionary);
    }

    void builtPronunciationsAtSyllableStart()
    {
        // hello: the lexicon has ((hh ax) 0) ((l ow) 1).
        const QString text = QString::fromUtf8(
            readFile(_tree + u"/txt/nags_001/nag_"_qs + fileNumber(0) + u".txt"_qs));
        // The second syllable carries the stress, so the mark stands before l. The line feed in
        // the expected text makes the comparison cover the whole head line.
        QVERIFY2(text.startsWith(u"hello [həˈloʊ]\n"_qs), qPrintable(text));
    }

    void wholeCourseInDictionaryNotation()
    {
        // Texts alone are quick: every pronunciation of the real course.
        QTemporaryDir dir;
        // No --words is given, so every word of the course gets its texts.
        const BuilderRun r = BuilderRun::run(
            {u"--source"_qs, _real.dir, u"--out"_qs, dir.path(), u"--no-sounds"_qs});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        CourseSource source;
        QVERIFY(source.load(QDir(_real.dir).filePath(u"course"_qs), {0, 999}));
        QStringList wrong;
        for (const CourseRow &row : source.rows()) {
            // Reads the pronunciation back through the app's cut rules, so that the text checked
            // is the one a learner sees.
            const StudyItem item =
                StudyTextRules::extractStudyItem(QString::fromUtf8(readFile(dir.filePath(
                    CourseBuilder::relativePath(CourseBuilder::Output::NagText, row.index)))));
            const QStringList problems = IpaNotation::problems(item.pron);
            // An empty pronunciation counts as wrong too. The pattern is a check of its own beside
            // problems(), so these symbols are found even if that list were to allow them.
            if (item.pron.isEmpty() || !problems.isEmpty() ||
                item.pron.contains(QRegularExpression(u"[ᵻɐʔɹɾ]|oː"_qs)))
                wrong << u"%1 [%2] %3"_qs.arg(row.word, item.pron, problems.join(u", "_qs));
        }
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(u'\n')));
    }

    void espeakOnlyForWordsTheLexiconLacks()
    {
        QTemporaryDir dir;
        CourseFixture source;
        QVERIFY(source.make(dir.filePath(u"src"_qs), false));
        // Row 0 is the ordinary word "apple". Row 1 becomes an invented word that no lexicon
        // holds, and its example uses it, since an example without its headword would be refused.
        QJsonObject lacking = CourseFixture::row(1);
        lacking[u"word"_qs] = u"zorblat"_qs;
        lacking[u"examples"_qs] =
            QJsonArray{QJsonObject{{u"en"_qs, u"A zorblat."_qs}, {u"ko"_qs, u"조블랫."_qs}}};
        QVERIFY(source.writeCourse(
            {CourseFixture::line(CourseFixture::row(0)), CourseFixture::line(lacking)}));
        const QString out = dir.filePath(u"out"_qs);
        const BuilderRun r = BuilderRun::run({u"--source"_qs, source.dir, u"--out"_qs, out,
                                              u"--words"_qs, u"0-1"_qs, u"--no-sounds"_qs});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // The line feed right after the word shows that the list ends there, so "apple" must not
        // be among the words that needed the synthesiser.
        QVERIFY2(
            r.output.contains(u"pronunciations from espeak-ng, not in the lexicon: zorblat\n"_qs),
            qPrintable(r.output));
        // Both words have to end up in the dictionary notation, whichever source their
        // pronunciation came from.
        for (const int index : {0, 1}) {
            const StudyItem item =
                StudyTextRules::extractStudyItem(QString::fromUtf8(readFile(QDir(out).filePath(
                    CourseBuilder::relativePath(CourseBuilder::Output::NagText, index)))));
            QVERIFY(!item.pron.isEmpty());
            QCOMPARE(IpaNotation::problems(item.pron), QStringList());
        }
    }

    // The dictionary has pages for course words only: the others are named,
    // once each, whatever their case; a build of some words reports theirs.
    void relatedWordsWithoutAPage_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("report");
        // Three words with two links each make six. "Zorblat" and "zorblat" are the two without a
        // page, counted as two links but named once, in the spelling met first.
        QTest::addRow("both words") << u"0-2"_qs << u"2 of 6 links: Zorblat"_qs;
        // Word 1 links to "apple" and "GREEN". Both are course words although neither is built in
        // this run, so nothing is reported.
        QTest::addRow("the word with the course's links only") << u"1"_qs << QString();
    }
    void relatedWordsWithoutAPage()
    {
        QFETCH(QString, words);
        QFETCH(QString, report);
        QTemporaryDir dir;
        CourseFixture source;
        QVERIFY(source.make(dir.filePath(u"src"_qs), false));
        QJsonObject apple = CourseFixture::row(0);
        apple[u"related"_qs] = QJsonArray{u"River"_qs, u"Zorblat"_qs};
        QJsonObject river = CourseFixture::row(1);
        river[u"related"_qs] = QJsonArray{u"apple"_qs, u"GREEN"_qs};
        QJsonObject green = CourseFixture::row(2);
        green[u"related"_qs] = QJsonArray{u"zorblat"_qs, u"river"_qs};
        QVERIFY(source.writeCourse(
            {CourseFixture::line(apple), CourseFixture::line(river), CourseFixture::line(green)}));
        const BuilderRun r =
            BuilderRun::run({u"--source"_qs, source.dir, u"--out"_qs, dir.filePath(u"out"_qs),
                             u"--words"_qs, words, u"--no-sounds"_qs});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        const QString line = u"related words without a dictionary page (not course words): "_qs;
        // An empty report means that the whole line must be absent, not that it appears with an
        // empty list.
        if (report.isEmpty())
            QVERIFY2(!r.output.contains(line), qPrintable(r.output));
        else
            QVERIFY2(r.output.contains(line + report + u'\n'), qPrintable(r.output));
    }

    // What the Korean voice is handed for every explanation of the course:
    // no Latin letter, and no final that would still have to be nasalised.
    void koreanVoiceGetsPronouncedSpelling()
    {
        CourseSource source;
        QVERIFY(source.load(QDir(_real.dir).filePath(u"course"_qs), {0, 999}));
        // Problems are collected and not checked one by one, so that a single run shows many of
        // them.
        QStringList wrong;
        for (const CourseRow &row : source.rows()) {
            // English stretches go to the other voice and are passed over.
            for (const SpeechRuns::Run &run : SpeechRuns::split(row.explain)) {
                if (run.english)
                    continue;
                if (run.text.contains(QRegularExpression(u"\\p{Latin}"_qs)))
                    wrong << u"%1: Latin in \"%2\""_qs.arg(row.word, run.text);
                for (qsizetype i = 0; i + 1 < run.text.size(); ++i) {
                    // Hangul syllables lie from U+AC00 in a regular order, 19 initials by 21
                    // vowels by 28 finals, which makes 11172. The offset from U+AC00 is therefore
                    // enough to work out the parts of a syllable.
                    const int a = run.text.at(i).unicode() - 0xAC00;
                    const int b = run.text.at(i + 1).unicode() - 0xAC00;
                    // A space, a digit or a punctuation mark on either side ends the pair, so
                    // sounds that meet across a space are not checked.
                    if (a < 0 || a > 11171 || b < 0 || b > 11171)
                        continue;
                    // The remainder by 28 is the final, with 0 for none, and the quotient by 588
                    // (21 * 28) is the initial. In "씁니" the first syllable has offset 6401 and
                    // final 17, the second offset 1736 and initial 2, so the pair is reported. The
                    // pronounced spelling "씀니" has final 16 and passes.
                    const int final = a % 28;
                    const int initial = b / 588; // 2 ㄴ, 6 ㅁ
                    const bool sonorant =
                        final == 0 || final == 4 || final == 8 || final == 16 || final == 21;
                    if ((initial == 2 || initial == 6) && !sonorant)
                        wrong << u"%1: \"%2\" in \"%3\""_qs.arg(row.word, run.text.mid(i, 2),
                                                                run.text);
                }
            }
        }
        // Shows twenty problems at most, to keep a failure readable.
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(u'\n')));
    }

    void partialCourse()
    {
        QTemporaryDir dir;
        CourseFixture source;
        QVERIFY(source.make(dir.filePath(u"src"_qs), false));
        // Twenty different words are needed because the fixture's own words repeat after five and
        // would be refused as duplicates.
        const QStringList words = {u"apple"_qs, u"river"_qs, u"green"_qs, u"music"_qs, u"window"_qs,
                                   u"table"_qs, u"chair"_qs, u"bread"_qs, u"water"_qs, u"house"_qs,
                                   u"cloud"_qs, u"stone"_qs, u"light"_qs, u"paper"_qs, u"glass"_qs,
                                   u"horse"_qs, u"plant"_qs, u"sugar"_qs, u"money"_qs, u"night"_qs};
        QList<QByteArray> lines;
        for (int i = 0; i < 20; ++i) {
            QJsonObject row = CourseFixture::row(i);
            renameRow(row, words.at(i));
            lines << CourseFixture::line(row);
        }
        QVERIFY(source.writeCourse(lines));
        const QString out = dir.filePath(u"out"_qs);
        BuilderRun r =
            BuilderRun::run({u"--source"_qs, source.dir, u"--out"_qs, out, u"--no-sounds"_qs});
        // Without --words the course has to hold all 1000 words, so twenty good rows are still a
        // failure.
        QCOMPARE(r.exitCode, 1);
        // A set has ten words: twenty rows fill the first two sets of lesson 1, and the third is
        // the first one short.
        QVERIFY2(r.output.contains(u"Sets short of words: lesson 1 set 3 to lesson 25 set 4"_qs),
                 qPrintable(r.output));
        QVERIFY2(r.output.contains(u"give --words 0-19."_qs), qPrintable(r.output));
        // Built as the message says.
        r = BuilderRun::run({u"--source"_qs, source.dir, u"--out"_qs, out, u"--no-sounds"_qs,
                             u"--words"_qs, u"0-19"_qs});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
    }

    void eachBrokenLineReportedOnce_data()
    {
        QTest::addColumn<QByteArray>("broken");
        QTest::addRow("not JSON") << QByteArray("{\"index\":1,");
        // 0xC7 opens a two-byte character in UTF-8, but 0xD1 can't continue it.
        QTest::addRow("not UTF-8") << QByteArray("{\"index\":1,\"ko\":\"\xC7\xD1\"}");
        // Cuts the index out together with its comma, so the line stays valid JSON and only the
        // field is missing.
        QTest::addRow("no index")
            << CourseFixture::line(CourseFixture::row(1)).replace("\"index\":1,", "");
    }

    void eachBrokenLineReportedOnce()
    {
        QFETCH(QByteArray, broken);
        QTemporaryDir dir;
        CourseFixture source;
        QVERIFY(source.make(dir.filePath(u"src"_qs), false));
        // The broken row stands where word 1 belongs, between two good ones.
        QVERIFY(source.writeCourse({CourseFixture::line(CourseFixture::row(0)), broken,
                                    CourseFixture::line(CourseFixture::row(2))}));
        const BuilderRun r = BuilderRun::run({u"--source"_qs, source.dir, u"--out"_qs,
                                              dir.filePath(u"out"_qs), u"--words"_qs, u"0-2"_qs});
        QCOMPARE(r.exitCode, 1);
        QVERIFY2(r.output.contains(u"lessons.jsonl:2: "_qs), qPrintable(r.output));
        // The count has to be 1: the gap that the broken line leaves at word 1 must not be
        // reported a second time as a missing row.
        QVERIFY2(r.output.contains(u"1 problem(s) in the source"_qs), qPrintable(r.output));
    }

    // An explanation mixing Korean and English: the Korean voice gets the
    // Korean in its pronounced spelling, the English voice the English, and
    // the sound comes out at the course's level.
    void mixedExplanationOneSound()
    {
        if (QStandardPaths::findExecutable(u"ffmpeg"_qs).isEmpty())
            QSKIP("ffmpeg is not installed");
        QTemporaryDir dir;
        const QString bin = dir.filePath(u"bin"_qs);
        QVERIFY(QDir().mkpath(bin));
        const QString koreanLog = dir.filePath(u"korean.log"_qs);
        const QString englishLog = dir.filePath(u"english.log"_qs);
        // Writes an executable shell script into bin and returns false when that fails. The file
        // has to be closed before the builder runs, because Linux won't execute a file that is
        // still open for writing.
        auto script = [&bin](const QString &name, const QString &body) {
            QFile f(QDir(bin).filePath(name));
            if (!f.open(QIODevice::WriteOnly))
                return false;
            f.write((u"#!/bin/sh\n"_qs + body + u'\n').toUtf8());
            f.close();
            return f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        };
        // Full paths to the real tools, looked up with the test's own PATH. A wrapper that called
        // a bare name would find itself in bin again and loop.
        const QString espeak = QStandardPaths::findExecutable(u"espeak-ng"_qs);
        const QString festival = QStandardPaths::findExecutable(u"festival"_qs);
        // A call with -w makes sound: tee copies the text from standard input to the log and
        // passes it on. The status of the real tool is kept in s, since the echo that ends the log
        // entry would replace it. Calls without -w go straight to the real tool and leave no trace
        // in the log.
        QVERIFY(script(u"espeak-ng"_qs,
                       u"case \" $* \" in *\" -w \"*) tee -a '%2' | %1 \"$@\"; s=$?; "
                       "echo >> '%2'; exit $s;; esac\nexec %1 \"$@\""_qs.arg(espeak, koreanLog)));
        // The English text arrives in .txt files named as arguments; each is appended to the log
        // before the real tool takes over.
        QVERIFY(script(u"festival"_qs, u"for a; do case \"$a\" in *.txt) cat \"$a\" >> '%2';; "
                                       "esac; done\nexec %1 \"$@\""_qs.arg(festival, englishLog)));
        QVERIFY(QFile::link(QStandardPaths::findExecutable(u"lame"_qs),
                            QDir(bin).filePath(u"lame"_qs)));

        CourseFixture source;
        QVERIFY(source.make(dir.filePath(u"src"_qs), false));
        QJsonObject row = CourseFixture::row(0);
        // Has one whole English sentence and one single English word between Korean. "씁니다" and
        // "먹는" are there because they are spoken otherwise than written.
        row[u"explain"_qs] = u"처음 만난 사람에게 씁니다. Nice to meet you, my friend.라고 "
                             "인사하고, 밥을 먹는 자리에서는 apple 같은 말도 해요."_qs;
        QVERIFY(source.writeCourse({CourseFixture::line(row)}));
        const QString out = dir.filePath(u"out"_qs);
        // bin comes first on the PATH, so the wrappers hide the real tools, while the rest of the
        // system stays reachable.
        const BuilderRun r =
            BuilderRun::run({u"--source"_qs, source.dir, u"--out"_qs, out, u"--words"_qs, u"0"_qs},
                            {u"PATH="_qs + bin + u':' + qEnvironmentVariable("PATH")});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));

        const QString korean = QString::fromUtf8(readFile(koreanLog));
        // "씁니다" must arrive as "씀니다" and "먹는" as "멍는", the spelling that matches the sound.
        QVERIFY2(korean.contains(u"씀니다"_qs) && korean.contains(u"멍는"_qs), qPrintable(korean));
        QVERIFY2(!korean.contains(QRegularExpression(u"[A-Za-z]"_qs)), qPrintable(korean));
        const QString english = QString::fromUtf8(readFile(englishLog));
        QVERIFY2(english.contains(u"Nice to meet you, my friend.\n"_qs), qPrintable(english));
        // The line feeds on both sides show that the single word was handed over as a stretch of
        // its own.
        QVERIFY2(english.contains(u"\napple\n"_qs), qPrintable(english));

        Loudness l;
        // Word 0 has the number 0 in the order table, hence the file name.
        QVERIFY(loudness(out + u"/nag/nag_00000.mp3"_qs, &l));
        const QString figures = u"%1 LUFS, true peak %2 dBTP"_qs.arg(l.integrated).arg(l.truePeak);
        QVERIFY2(std::abs(l.integrated - -16.0) <= 1.0, qPrintable(figures));
        QVERIFY2(l.truePeak <= -1.0, qPrintable(figures));
    }

    // Two stretches far apart in level, as two voices are, joined: each at
    // the course's level, as ffmpeg measures them.
    void stretchesJoinedAtOneLevel()
    {
        if (QStandardPaths::findExecutable(u"ffmpeg"_qs).isEmpty())
            QSKIP("ffmpeg is not installed");
        SpeechTools tools;
        QString error;
        QVERIFY2(tools.init(true, &error), qPrintable(error));
        QTemporaryDir dir;
        const int rate = SpeechTools::KOREAN_RATE;
        // Writes a two-second tone at the Korean voice's rate and returns its path, or an empty
        // text when writing fails. The two tones add up to at most 1.5 times the amplitude, so 0.4
        // stays at or below 0.6 and is not clipped.
        auto stretch = [&](double amplitude, const QString &name) {
            WavFile w;
            w.sampleRate = rate;
            w.samples.resize(2 * rate);
            for (qsizetype i = 0; i < w.samples.size(); ++i) {
                const double t = double(i) / rate;
                w.samples[i] = float(amplitude * (std::sin(2 * M_PI * 180 * t) +
                                                  0.5 * std::sin(2 * M_PI * 540 * t)));
            }
            QString e;
            return w.write(dir.filePath(name), &e) ? dir.filePath(name) : QString();
        };
        const QString mp3 = dir.filePath(u"joined.mp3"_qs);
        // The second value is the pause after a stretch, in seconds. Amplitudes 0.04 and 0.4
        // differ tenfold, which is 20 dB.
        const QList<SpeechTools::Part> parts = {{stretch(0.04, u"quiet.wav"_qs), 0.35},
                                                {stretch(0.4, u"loud.wav"_qs), 0.0}};
        QVERIFY2(tools.makeSoundFrom(parts, mp3, dir.path(), 60.0, &error), qPrintable(error));
        // 0.1 s of lead, 2 s, 0.35 s of pause, 2 s: the middle of each.
        Loudness whole, first, second;
        QVERIFY(loudness(mp3, &whole));
        // The stretches lie at 0.1 to 2.1 s and 2.45 to 4.45 s. Both windows keep 0.3 s away from
        // the edges, so that neither the pause nor a small shift from the encoder counts.
        QVERIFY(loudness(mp3, &first, 0.4, 1.8));
        QVERIFY(loudness(mp3, &second, 2.75, 4.15));
        const QString figures =
            u"whole %1, first %2, second %3 LUFS, true peak %4 dBTP"_qs.arg(whole.integrated)
                .arg(first.integrated)
                .arg(second.integrated)
                .arg(whole.truePeak);
        QVERIFY2(std::abs(whole.integrated - -16.0) <= 1.0, qPrintable(figures));
        // One gain for the joined sound would leave the stretches 20 dB apart, so each has to be
        // brought to the level by itself.
        QVERIFY2(std::abs(first.integrated - -16.0) <= 1.0, qPrintable(figures));
        QVERIFY2(std::abs(second.integrated - -16.0) <= 1.0, qPrintable(figures));
        QVERIFY2(whole.truePeak <= -1.0, qPrintable(figures));
        for (const SpeechTools::Part &p : parts)
            QVERIFY2(!QFileInfo::exists(p.wav), "the spoken stretches are removed");

        // A sound past its kind's length is refused, and nothing is written.
        const QString longer = dir.filePath(u"long.mp3"_qs);
        // A tone of 2 s against a limit of 1.5 s; the joined sound above had 60 s.
        QVERIFY(!tools.makeSoundFrom({{stretch(0.2, u"long.wav"_qs), 0.0}}, longer, dir.path(), 1.5,
                                     &error));
        QVERIFY2(error.contains(u"more than the 1.5 s a sound of its kind may last"_qs),
                 qPrintable(error));
        QVERIFY(!QFileInfo::exists(longer));
    }

    void incrementalRebuild()
    {
        QTemporaryDir dir;
        CourseFixture source;
        QVERIFY(source.make(dir.filePath(u"src"_qs), true));
        const QString out = dir.filePath(u"out"_qs);
        const QStringList args = {u"--source"_qs, source.dir, u"--out"_qs, out,
                                  u"--words"_qs,  u"0-2"_qs};
        BuilderRun r = BuilderRun::run(args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // Three words make two texts and three sounds each, so 6 and 9. The server files are the
        // settings, the promotion file and its picture.
        QVERIFY2(r.output.contains(u"texts: 6 made, 0 up to date; sounds: 9 made, 0 up to date; "
                                   "server files: 3 made"_qs),
                 qPrintable(r.output));
        // Taken right after the full build; the two comparisons that follow both refer to it.
        auto before = stamps(out);

        r = BuilderRun::run(args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY2(r.output.contains(u"texts: 0 made, 6 up to date; sounds: 0 made, 9 up to date; "
                                   "server files: 0 made, 3 up to date"_qs),
                 qPrintable(r.output));
        // The counts are only what the builder says. The unchanged times prove that it did not
        // write the files again.
        QCOMPARE(changed(before, stamps(out)), QStringList());

        // A changed explanation remakes that word's nag text and nag sound, and
        // the settings' content version, so that apps drop what they stored.
        QVERIFY(editRow(source, 2, [](QJsonObject &o) {
            // Makes the explanation longer and leaves the word, the translation and the examples
            // alone, so the word sound and both sentence files must stay as they are.
            o[u"explain"_qs] = o[u"explain"_qs].toString() + u" 한 번 더 들어 보세요."_qs;
        }));
        r = BuilderRun::run(args);
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        const QString n = fileNumber(2);
        QCOMPARE(changed(before, stamps(out)),
                 (QStringList{u"nag/nag_"_qs + n + u".mp3"_qs, u"settings/settings.json"_qs,
                              u"txt/nags_001/nag_"_qs + n + u".txt"_qs}));
        // The "#" right after the new sentence shows that it closes the explanation, in front of
        // the related words.
        QVERIFY(QString::fromUtf8(readFile(out + u"/txt/nags_001/nag_"_qs + n + u".txt"_qs))
                    .contains(u"한 번 더 들어 보세요.#"_qs));

        // A lost file is made again; another base URL remakes the promotion file.
        before = stamps(out);
        // Removed after the times were taken, so the sound made again has a later time than the
        // recorded one and shows up as changed.
        QVERIFY(QFile::remove(out + u"/sen/sen_"_qs + fileNumber(0) + u".mp3"_qs));
        r = BuilderRun::run(args + QStringList{u"--base-url"_qs, u"https://cdn.example/c/"_qs});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY2(r.output.contains(
                     u"sounds: 1 made, 8 up to date; server files: 1 made, 2 up to date"_qs),
                 qPrintable(r.output));
        // The settings are absent from this list: neither another base URL nor a sound made again
        // from the same source may change the content version.
        QCOMPARE(
            changed(before, stamps(out)),
            (QStringList{u"ad/ad_contents.xml"_qs, u"sen/sen_"_qs + fileNumber(0) + u".mp3"_qs}));
    }

    void textsOnly()
    {
        // No encoder needed: PATH holds the synthesiser alone.
        QTemporaryDir dir;
        const QString bin = dir.filePath(u"bin"_qs);
        QVERIFY(QDir().mkpath(bin));
        QVERIFY(QFile::link(QStandardPaths::findExecutable(u"espeak-ng"_qs),
                            QDir(bin).filePath(u"espeak-ng"_qs)));
        const QString out = dir.filePath(u"out"_qs);
        // PATH is replaced and not extended, so an encoder installed on the machine can't be found
        // by accident.
        const BuilderRun r = BuilderRun::run({u"--source"_qs, _real.dir, u"--out"_qs, out,
                                              u"--words"_qs, u"1"_qs, u"--no-sounds"_qs},
                                             {u"PATH="_qs + bin});
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        // One word gives two texts, and the sounds are reported as skipped, not as up to date.
        QVERIFY(r.output.contains(u"texts: 2 made, 0 up to date; sounds: skipped"_qs));
        QVERIFY(QFileInfo::exists(out + u"/txt/nags_001/nag_00027.txt"_qs));
        QVERIFY(QFileInfo::exists(out + u"/ad/promo.png"_qs));
        // Not even the sound folders may be created.
        for (const QString &folder : {u"word"_qs, u"nag"_qs, u"sen"_qs})
            QVERIFY(!QFileInfo::exists(QDir(out).filePath(folder)));
    }

    void failingTools_data()
    {
        // In a script body, %1 stands for the path of the real tool; failingTools fills it in.
        QTest::addColumn<QString>("tool"); // the one replaced; the others are the real ones
        QTest::addColumn<QString>("body"); // fake script body, or "none"
        QTest::addColumn<QString>("message");
        // Every call fails, whatever its arguments, so the first use of the tool has to stop the
        // build.
        QTest::addRow("synthesiser fails")
            << u"espeak-ng"_qs << u"echo 'espeak-ng: fake failure' >&2; exit 1"_qs
            << u"espeak-ng failed (exit code 1): espeak-ng: fake failure"_qs;
        // Fails for calls with -w and hands the others to the real tool, so the error comes from
        // making a sound and not from an earlier use.
        QTest::addRow("synthesis fails")
            << u"espeak-ng"_qs
            << u"for a; do [ \"$a\" = -w ] && { echo 'fake synthesis failure' >&2; exit 1; }; "
               "done; exec %1 \"$@\""_qs
            << u"espeak-ng failed (exit code 1): fake synthesis failure"_qs;
        // The shell kills itself with a signal, so there is no exit code to report and the message
        // must speak of a crash.
        QTest::addRow("synthesiser crashes")
            << u"espeak-ng"_qs
            << u"for a; do [ \"$a\" = -w ] && kill -SEGV $$; done; exec %1 \"$@\""_qs
            << u"espeak-ng crashed"_qs;
        // The version query is still answered by the real encoder, so the failure comes from
        // encoding itself.
        QTest::addRow("encoder fails")
            << u"lame"_qs
            << u"[ \"$1\" = --version ] && exec %1 \"$@\"; echo 'lame: fake encoder failure' >&2; "
               "exit 2"_qs
            << u"lame failed (exit code 2): lame: fake encoder failure"_qs;
        QTest::addRow("synthesiser missing")
            << u"espeak-ng"_qs << u"none"_qs << u"espeak-ng not found on PATH"_qs;
        // festival reports a missing voice on standard error and exits 0.
        QTest::addRow("English voice missing")
            << u"festival"_qs
            << u"[ \"$1\" = --version ] && exec %1 \"$@\"; "
               "echo 'SIOD ERROR: unbound variable : voice_x' >&2; exit 0"_qs
            << u"English speech: festival wrote no sound: SIOD ERROR: unbound variable : voice_x"_qs;
        // No file is put in bin for "none", and PATH holds bin alone, so the tool can't be found.
        QTest::addRow("English synthesiser missing")
            << u"festival"_qs << u"none"_qs
            << u"festival not found on PATH (install the Debian package festival)"_qs;
    }

    void failingTools()
    {
        QFETCH(QString, tool);
        QFETCH(QString, body);
        QFETCH(QString, message);
        QTemporaryDir dir;
        CourseFixture source;
        QVERIFY(source.make(dir.filePath(u"src"_qs), false));
        QVERIFY(source.writeCourse({CourseFixture::line(CourseFixture::row(0))}));
        const QString bin = dir.filePath(u"bin"_qs);
        QVERIFY(QDir().mkpath(bin));
        for (const QString &name : {u"espeak-ng"_qs, u"festival"_qs, u"lame"_qs}) {
            const QString realTool = QStandardPaths::findExecutable(name);
            const QString path = QDir(bin).filePath(name);
            // The tools not under test are linked, so each row has exactly one that misbehaves.
            if (name != tool) {
                QVERIFY(QFile::link(realTool, path));
            } else if (body != u"none") {
                QFile f(path);
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write((u"#!/bin/sh\n"_qs + QString(body).replace(u"%1"_qs, realTool) + u'\n')
                            .toUtf8());
                f.close();
                QVERIFY(f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
            }
        }
        const QString out = dir.filePath(u"out"_qs);
        const QStringList args = {u"--source"_qs, source.dir, u"--out"_qs, out,
                                  u"--words"_qs,  u"0"_qs};
        // The replaced PATH has only the three entries made above, or two when one is missing.
        BuilderRun r = BuilderRun::run(args, {u"PATH="_qs + bin});
        // The message must carry what the tool itself said, since the exit code 3 does not tell
        // which tool failed.
        QCOMPARE(r.exitCode, 3);
        QVERIFY2(r.output.contains(message), qPrintable(r.output));

        // With working tools the next build finishes what is missing.
        r = BuilderRun::run(args);
        // Runs with the same arguments into the same folder, so the remains of the failed build
        // must not stand in the way or pass for finished files.
        QVERIFY2(r.exitCode == 0, qPrintable(r.output));
        QVERIFY(QFileInfo(out + u"/nag/nag_00000.mp3"_qs).size() > 0);
        // Word 0 has one word sound. Counting hidden files as well shows that the failed build
        // left no temporary file behind.
        QVERIFY(QDir(out + u"/word"_qs).entryList(QDir::Files | QDir::Hidden).size() == 1);
    }
};

// This main creates no GUI application, so the tests need no display; the promotion picture is
// drawn in the builder's own process.
QTEST_GUILESS_MAIN(CourseBuilderTest)
#include "tst_coursebuilder.moc"
