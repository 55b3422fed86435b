/*
 * Runs a whole build: checks the source, then makes pronunciations, texts, sounds and server files
 * in that order, and prints a summary. Each output has a digest of its inputs, and it is made only
 * when that digest differs from the one in the build state or its file is gone. The making stages
 * plan their jobs on the calling thread, let the pool run them and then enter the results in the
 * state, so jobs never write to the state themselves. The state is saved after a stage even if
 * some jobs failed, which lets the next build go on from there.
 */
#include "CourseBuilder.h"

#include "CourseLimits.h"
#include "CourseSource.h"
#include "ServerFiles.h"
#include "SpeechRuns.h"
#include "StudyTextComposer.h"
#include "base/ContentPaths.h"
#include "base/StudyTextRules.h"
#include "base/WordOrder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <cstdio>

// Debug messages are off by default, so the line for each made output appears only when this
// category is turned on.
Q_LOGGING_CATEGORY(lcBuilder, "vembrik.builder", QtInfoMsg)

namespace {

// Bump when the text layout changes, so that every text is made again.
const QString TEXT_RECIPE = QStringLiteral("text-1");
const int MAX_ERRORS_SHOWN = 10;
// English texts a synthesiser run speaks at most.
const qsizetype ENGLISH_TEXTS_A_RUN = 100;

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

CourseBuilder::CourseBuilder(const BuildOptions &options) : _options(options), _pool(options.jobs)
{}

// The result is both the file's place under the output folder and its key in the build state. If a
// path changes here, the state has no hash under the new one and the output is made again.
QString CourseBuilder::relativePath(Output kind, int idxWord)
{
    switch (kind) {
    case Output::NagText:
        return ContentPaths::NAG_TXT_FOLDER + u'/' +
               ContentPaths::fileName(ContentPaths::NAG_PREFIX, ContentPaths::TEXT_EXT, idxWord);
    case Output::SentenceText:
        return ContentPaths::SEN_TXT_FOLDER + u'/' +
               ContentPaths::fileName(ContentPaths::SEN_PREFIX, ContentPaths::TEXT_EXT, idxWord);
    case Output::WordSound:
        return ContentPaths::WORD_SOUND_FOLDER + u'/' +
               ContentPaths::fileName(ContentPaths::WORD_PREFIX, ContentPaths::SOUND_EXT, idxWord);
    case Output::NagSound:
        return ContentPaths::NAG_SOUND_FOLDER + u'/' +
               ContentPaths::fileName(ContentPaths::NAG_PREFIX, ContentPaths::SOUND_EXT, idxWord);
    case Output::SentenceSound:
        return ContentPaths::SEN_SOUND_FOLDER + u'/' +
               ContentPaths::fileName(ContentPaths::SEN_PREFIX, ContentPaths::SOUND_EXT, idxWord);
    }
    return {};
}

int CourseBuilder::run()
{
    QElapsedTimer clock;
    clock.start();
    if (WordOrder::table().size() != CourseSource::WORD_COUNT) {
        say(QStringLiteral("the app's word order table does not hold %1 entries")
                .arg(CourseSource::WORD_COUNT));
        return BuildOptions::BUILD_FAILED;
    }

    // Check everything before anything is made.
    CourseSource source;
    // Problems of the course and of the server files are gathered in one list, so that a single
    // run reports them all.
    source.load(QDir(_options.sourceDir).filePath(QStringLiteral("course")), _options.range);
    QList<SourceProblem> problems = source.problems();
    ServerFiles serverFiles;
    serverFiles.prepare(_options.sourceDir, _options.baseUrl, &problems);
    if (!problems.isEmpty()) {
        for (const SourceProblem &p : std::as_const(problems))
            say(p.toString());
        say(QStringLiteral("%1 problem(s) in the source; nothing built.").arg(problems.size()));
        return BuildOptions::SOURCE_INVALID;
    }
    for (const CourseRow &row : source.rows()) {
        // Rows outside the range are not built, but source.rows() still goes to the report on
        // related words at the end.
        if (_options.range.contains(row.index))
            _rows.append(row);
    }
    // _rows must stay as it is from here on, because makePronunciations() hands pointers to its
    // elements to the jobs.
    std::sort(_rows.begin(), _rows.end(),
              [](const CourseRow &a, const CourseRow &b) { return a.index < b.index; });

    QString error;
    if (!_tools.init(_options.sounds, &error)) {
        say(error);
        return BuildOptions::BUILD_FAILED;
    }
    if (!QDir().mkpath(_options.outDir)) {
        say(QStringLiteral("cannot make the output folder %1").arg(_options.outDir));
        return BuildOptions::BUILD_FAILED;
    }
    // The folder is deleted with all its contents when run() returns, on failure too. It must
    // outlive every job, since the jobs read and write their WAV files in it.
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        say(QStringLiteral("cannot make a scratch folder: %1").arg(scratch.errorString()));
        return BuildOptions::BUILD_FAILED;
    }
    if (!_pronouncer.init(_rows, CmuLexicon::DEFAULT_PATH, &error)) {
        say(error);
        return BuildOptions::BUILD_FAILED;
    }
    _scratchDir = scratch.path();
    QString warning;
    _state.load(QDir(_options.outDir).filePath(BuildState::FILE_NAME), &warning);
    if (!warning.isEmpty())
        say(warning);
    // Needs the loaded state and an initialised pronouncer. Before load() there would be no stored
    // signature to compare with.
    _state.useSynthesiser(_pronouncer.signature(_tools));
    removeLeftovers();

    // The order matters: texts contain the pronunciations, so these come first. The first stage
    // that fails ends the build, and it has printed its own messages by then.
    if (!makePronunciations() || !makeTexts() || (_options.sounds && !makeSounds()))
        return BuildOptions::BUILD_FAILED;
    ServerFiles::Counts counts;
    // By now the state holds the hashes of the texts and sounds made in this run. On failure it is
    // saved all the same.
    if (!serverFiles.write(_options.outDir, &_state, &counts, &error)) {
        say(error);
        saveState();
        return BuildOptions::BUILD_FAILED;
    }
    if (!saveState())
        return BuildOptions::BUILD_FAILED;

    say(QStringLiteral("texts: %1 made, %2 up to date; sounds: %3; server files: %4 made, %5 up "
                       "to date")
            .arg(_textsMade)
            .arg(_textsTotal - _textsMade)
            .arg(_options.sounds ? QStringLiteral("%1 made, %2 up to date")
                                       .arg(_soundsMade)
                                       .arg(_soundsTotal - _soundsMade)
                                 : QStringLiteral("skipped"))
            .arg(counts.made)
            .arg(counts.kept));
    // Worked out from the rows and not from the jobs of this run, so the list is the same when
    // every pronunciation was already stored.
    QStringList fromEspeak;
    for (const CourseRow &row : std::as_const(_rows)) {
        if (row.pron.isEmpty() && !_pronouncer.inLexicon(row))
            fromEspeak << row.word;
    }
    if (!fromEspeak.isEmpty())
        say(QStringLiteral("pronunciations from espeak-ng, not in the lexicon: %1")
                .arg(fromEspeak.join(QStringLiteral(", "))));
    reportRelatedWithoutPage(source.rows());
    say(QStringLiteral("built words %1-%2 (%3 words) into %4 in %5 s")
            .arg(_options.range.first)
            .arg(_options.range.last)
            .arg(_rows.size())
            .arg(_options.outDir)
            .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return BuildOptions::OK;
}

// Only informs and does not affect the exit code. The whole course is passed in, because a related
// word outside the built range still has its page.
void CourseBuilder::reportRelatedWithoutPage(const QList<CourseRow> &course) const
{
    // The server's dictionary has a page for the course's headwords only, as
    // it looks them up: spaces simplified, case folded.
    const auto key = [](const QString &word) { return word.simplified().toCaseFolded(); };
    QSet<QString> headwords;
    for (const CourseRow &row : course)
        headwords.insert(key(row.word));
    int links = 0;
    int dead = 0;
    QSet<QString> seen;
    QStringList words;
    for (const CourseRow &row : std::as_const(_rows)) {
        for (const QString &related : row.related) {
            ++links;
            if (headwords.contains(key(related)))
                continue;
            // Links are counted one by one but words are listed once: two rows naming the same
            // missing word add 2 to dead and one name to the list.
            ++dead;
            if (!seen.contains(key(related))) {
                seen.insert(key(related));
                words << related;
            }
        }
    }
    if (dead > 0)
        say(QStringLiteral("related words without a dictionary page (not course words): %1 of %2 "
                           "links: %3")
                .arg(dead)
                .arg(links)
                .arg(words.join(QStringLiteral(", "))));
}

bool CourseBuilder::needsMaking(const QString &path, const QString &hash) const
{
    // An output that was never recorded has an empty hash, which differs from any digest. The
    // check on the file brings back an output that was deleted although its inputs are unchanged.
    return _state.hashOf(path) != hash || !QFileInfo::exists(QDir(_options.outDir).filePath(path));
}

// Names a pronunciation in the build state. The verb "record" is stored as "record (verb)", so
// both readings can be held side by side, and rows with the same key share one.
QString CourseBuilder::pronunciationKey(const CourseRow &row)
{
    // The lexicon tells a verb's pronunciation from a noun's.
    return Pronouncer::isVerb(row.ko) ? row.word + QStringLiteral(" (verb)") : row.word;
}

// A pronunciation given in the source wins. A looked-up one is found only after
// makePronunciations() has stored it, and is empty otherwise.
QString CourseBuilder::pronunciationOf(const CourseRow &row) const
{
    return row.pron.isEmpty() ? _state.pronunciation(pronunciationKey(row)) : row.pron;
}

// Describes where the pronunciation comes from, not what a lookup returned. That way needsMaking()
// can be answered before the synthesiser is asked.
QString CourseBuilder::pronunciationInput(const CourseRow &row) const
{
    // A looked-up pronunciation changes with the lexicon and the rules.
    return row.pron.isEmpty() ? QStringLiteral("ipa ") + pronunciationKey(row) + u' ' +
                                    _pronouncer.signature(_tools)
                              : QStringLiteral("given ") + row.pron;
}

bool CourseBuilder::makePronunciations()
{
    // Made only for words whose texts are to be made and that have none yet.
    QList<const CourseRow *> rows;
    QStringList keys;
    for (const CourseRow &row : std::as_const(_rows)) {
        const QString key = pronunciationKey(row);
        // Skips rows with a given pronunciation, with a stored one, or whose key is already
        // queued, so that no key is asked for twice.
        if (!row.pron.isEmpty() || !_state.pronunciation(key).isEmpty() || keys.contains(key))
            continue;
        const QString in = pronunciationInput(row);
        const QString nag = relativePath(Output::NagText, row.index);
        const QString sen = relativePath(Output::SentenceText, row.index);
        // These digests must equal those in makeTexts(). If they differed, a text could be made
        // there for a row whose pronunciation was never asked for.
        if (needsMaking(nag, BuildState::digest({TEXT_RECIPE, row.word, in, row.ko,
                                                 StudyTextComposer::nagContent(row)})) ||
            needsMaking(sen, BuildState::digest({TEXT_RECIPE, row.word, in, row.ko,
                                                 StudyTextComposer::sentenceContent(row)}))) {
            rows << &row;
            keys << key;
        }
    }
    QList<QString> results(rows.size());
    // The list has its full size before a job starts, and each job writes only to its own element,
    // so no lock is needed. Taking the pointer once here also keeps the threads from calling the
    // list's non-const access.
    QString *out = results.data();
    QList<JobPool::Job> jobs;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        jobs << [this, row = rows.at(i), out, i]() {
            JobPool::Outcome o;
            o.ok = _pronouncer.make(*row, _tools, &out[i], &o.error);
            if (!o.ok)
                o.error = QStringLiteral("pronunciation of \"%1\": %2").arg(row->word, o.error);
            return o;
        };
    }
    const QList<JobPool::Outcome> outcomes = _pool.run(QStringLiteral("pronunciations"), jobs);
    QStringList errors;
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        if (outcomes.at(i).ok)
            _state.setPronunciation(keys.at(i), results.at(i));
        else if (!outcomes.at(i).skipped)
            errors << outcomes.at(i).error;
    }
    // Saved before the errors are looked at, so that the lookups that worked are not repeated by
    // the next build.
    saveState();
    for (const QString &e : std::as_const(errors).mid(0, MAX_ERRORS_SHOWN))
        say(e);
    return errors.isEmpty();
}

bool CourseBuilder::makeTexts()
{
    QList<Planned> planned;
    const QDir out(_options.outDir);
    for (const CourseRow &row : std::as_const(_rows)) {
        const QString pron = pronunciationOf(row);
        const QString in = pronunciationInput(row);
        // Both texts are composed before it is known whether they are needed. For a row that is up
        // to date the pronunciation may be empty here, but then the check below drops the text.
        const QList<QPair<Output, QString>> texts = {
            {Output::NagText, StudyTextComposer::nagText(row, pron)},
            {Output::SentenceText, StudyTextComposer::sentenceText(row, pron)}};
        const QStringList contents = {StudyTextComposer::nagContent(row),
                                      StudyTextComposer::sentenceContent(row)};
        for (int k = 0; k < 2; ++k) {
            ++_textsTotal;
            const QString path = relativePath(texts.at(k).first, row.index);
            const QString hash =
                BuildState::digest({TEXT_RECIPE, row.word, in, row.ko, contents.at(k)});
            if (!needsMaking(path, hash))
                continue;
            const QString target = out.filePath(path);
            const QByteArray data = texts.at(k).second.toUtf8();
            // The job holds its own copies of the target and the data, so it touches no member
            // while it runs on another thread.
            planned.append(
                {path, hash, [target, data]() {
                     JobPool::Outcome o;
                     QSaveFile f(target);
                     // A short write counts as failure and skips commit(), which leaves an
                     // existing file at the target untouched.
                     o.ok =
                         f.open(QIODevice::WriteOnly) && f.write(data) == data.size() && f.commit();
                     if (!o.ok)
                         o.error =
                             QStringLiteral("cannot write %1: %2").arg(target, f.errorString());
                     return o;
                 }});
        }
    }
    return runPlanned(QStringLiteral("texts"), planned, &_textsMade);
}

// Works in two steps. Planning collects the English texts of all outdated sounds into one list;
// these are spoken in batches before the sound jobs join the resulting files.
bool CourseBuilder::makeSounds()
{
    QList<Planned> planned;
    QList<SpeechTools::Speech> english; // spoken ahead, many a run
    const QDir out(_options.outDir);
    // Queues a text and returns the name its WAV will have, although the file does not exist yet.
    // The position in the list makes the name unique: the third text gets english-2.wav.
    auto englishWav = [this, &english](const QString &text, int rate) {
        const QString wav =
            QDir(_scratchDir).filePath(QStringLiteral("english-%1.wav").arg(english.size()));
        english.append({text, wav, rate});
        return wav;
    };
    // The signatures go into the digests. A changed English voice therefore remakes all sounds, a
    // changed Korean one only the explanations.
    const QString englishVoice = _tools.soundSignature(SpeechTools::Voice::English);
    const QString koreanVoice = _tools.soundSignature(SpeechTools::Voice::Korean);
    for (const CourseRow &row : std::as_const(_rows)) {
        const QString where =
            QStringLiteral("%1:%2 \"%3\"").arg(row.file).arg(row.line).arg(row.word);
        // Word and sentences: English alone.
        const QList<std::tuple<Output, QString, double>> englishSounds = {
            {Output::WordSound, row.word, CourseLimits::WORD_SECONDS},
            {Output::SentenceSound, StudyTextComposer::sentenceSpeech(row),
             CourseLimits::SENTENCE_SECONDS}};
        for (const auto &[kind, text, cap] : englishSounds) {
            ++_soundsTotal;
            const QString path = relativePath(kind, row.index);
            const QString hash = BuildState::digest({QStringLiteral("sound"), englishVoice, text});
            if (!needsMaking(path, hash))
                continue;
            const QString wav = englishWav(text, 0);
            // cap is a structured binding, which C++17 does not let a lambda capture by its plain
            // name, hence cap = cap.
            planned.append(
                {path, hash, [this, wav, target = out.filePath(path), path, where, cap = cap]() {
                     JobPool::Outcome o;
                     o.ok = _tools.makeSoundFrom({{wav, 0.0}}, target, _scratchDir, cap, &o.error);
                     if (!o.ok)
                         o.error = QStringLiteral("%1 (%2): %3").arg(path, where, o.error);
                     return o;
                 }});
        }
        // The explanation: Korean runs from the Korean voice, English runs
        // from the English one at the Korean voice's rate, joined.
        ++_soundsTotal;
        const QList<SpeechRuns::Run> runs = SpeechRuns::split(row.explain);
        QStringList recipe = {QStringLiteral("nag sound 2"), englishVoice, koreanVoice};
        // The language is part of the digest, so a run that moves from one voice to the other
        // remakes the sound even if its text is the same.
        for (const SpeechRuns::Run &r : runs)
            recipe << (r.english ? QStringLiteral("en ") : QStringLiteral("ko ")) + r.text;
        const QString path = relativePath(Output::NagSound, row.index);
        const QString hash = BuildState::digest(recipe);
        if (!needsMaking(path, hash))
            continue;
        // Holds one entry for each run, empty for a Korean one, so that the indexes match those of
        // runs. Nothing is queued for a sound that is up to date, as the check above has already
        // left.
        QStringList englishWavs;
        for (const SpeechRuns::Run &r : runs)
            englishWavs << (r.english ? englishWav(r.text, SpeechTools::KOREAN_RATE) : QString());
        planned.append(
            {path, hash, [this, runs, englishWavs, target = out.filePath(path), path, where]() {
                 JobPool::Outcome o;
                 QList<SpeechTools::Part> parts;
                 for (qsizetype i = 0; i < runs.size(); ++i) {
                     QString wav = englishWavs.at(i);
                     if (!runs.at(i).english) {
                         // Jobs run side by side in one scratch folder, so a random name keeps
                         // their Korean files apart.
                         wav = QDir(_scratchDir)
                                   .filePath(QUuid::createUuid().toString(QUuid::WithoutBraces) +
                                             QStringLiteral("-korean.wav"));
                         if (!_tools.speakKorean(runs.at(i).text, wav, &o.error)) {
                             // Removes the files of the runs handled so far, English ones
                             // included. No other sound uses them, as each queued text has its own
                             // file.
                             for (const SpeechTools::Part &p : std::as_const(parts))
                                 QFile::remove(p.wav);
                             o.error = QStringLiteral("%1 (%2): %3").arg(path, where, o.error);
                             return o;
                         }
                     }
                     // A longer pause where a sentence ends.
                     const QChar last = runs.at(i).text.back();
                     parts.append({wav, QStringLiteral(".?!").contains(last) ? 0.35 : 0.12});
                 }
                 o.ok = _tools.makeSoundFrom(parts, target, _scratchDir, CourseLimits::NAG_SECONDS,
                                             &o.error);
                 if (!o.ok)
                     o.error = QStringLiteral("%1 (%2): %3").arg(path, where, o.error);
                 return o;
             }});
    }
    // The sound jobs expect the English files to exist, so they start only after all batches have
    // succeeded.
    return speakEnglish(english) && runPlanned(QStringLiteral("sounds"), planned, &_soundsMade);
}

bool CourseBuilder::speakEnglish(const QList<SpeechTools::Speech> &speech)
{
    // Runs long enough to spread the synthesiser's start over many texts,
    // as many as a whole number of rounds of the threads so that none waits
    // idle at the end, and at least one a thread.
    const qsizetype needed = (speech.size() + ENGLISH_TEXTS_A_RUN - 1) / ENGLISH_TEXTS_A_RUN;
    // With 4 jobs and 950 texts, needed is 10, runs is rounded up to 12 and size is 80, which
    // gives eleven batches of 80 and one of 70. With no texts the lower limit of 1 keeps the next
    // line from dividing by zero, and the loop adds no job.
    const qsizetype runs =
        std::max<qsizetype>(1, (needed + _options.jobs - 1) / _options.jobs * _options.jobs);
    const qsizetype size = std::max<qsizetype>(1, (speech.size() + runs - 1) / runs);
    QList<JobPool::Job> jobs;
    for (qsizetype at = 0; at < speech.size(); at += size) {
        jobs << [this, batch = speech.mid(at, size)]() {
            JobPool::Outcome o;
            o.ok = _tools.speakEnglish(batch, _scratchDir, &o.error);
            if (!o.ok)
                o.error = QStringLiteral("English speech: %1").arg(o.error);
            return o;
        };
    }
    const QList<JobPool::Outcome> outcomes = _pool.run(QStringLiteral("English speech"), jobs);
    QStringList errors;
    for (const JobPool::Outcome &o : outcomes) {
        if (!o.ok && !o.skipped)
            errors << o.error;
    }
    if (errors.isEmpty())
        return true;
    for (const QString &e : errors.mid(0, MAX_ERRORS_SHOWN))
        say(e);
    say(QStringLiteral("English speech: %1 run(s) failed; the build stopped.").arg(errors.size()));
    return false;
}

// Runs the planned jobs and records what they made. Adds the number of successes to *made and
// returns false if any job failed.
bool CourseBuilder::runPlanned(const QString &label, const QList<Planned> &planned, int *made)
{
    const QDir out(_options.outDir);
    QList<JobPool::Job> jobs;
    for (const Planned &p : planned) {
        // Folders are made here, before the pool starts, because the text jobs open their files
        // without making a folder.
        if (!out.mkpath(QFileInfo(p.path).path())) {
            say(QStringLiteral("cannot make the folder %1").arg(out.filePath(p.path)));
            return false;
        }
        jobs << p.job;
    }
    const QList<JobPool::Outcome> outcomes = _pool.run(label, jobs);
    QStringList errors;
    int skipped = 0;
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        // Outcome i belongs to planned entry i, so jobs must be added in the order of the plan
        // without leaving one out.
        const JobPool::Outcome &o = outcomes.at(i);
        if (o.ok) {
            // The hash is entered only after success. A failed output keeps its old hash or none,
            // so the next build tries it again.
            _state.setHash(planned.at(i).path, planned.at(i).hash);
            ++*made;
            qCDebug(lcBuilder) << "made" << planned.at(i).path;
        } else if (o.skipped) {
            ++skipped;
        } else {
            errors << o.error;
        }
    }
    // What was made stays recorded, so that the next build goes on from here.
    saveState();
    if (errors.isEmpty())
        return true;
    for (const QString &e : errors.mid(0, MAX_ERRORS_SHOWN))
        say(e);
    if (errors.size() > MAX_ERRORS_SHOWN)
        say(QStringLiteral("... and %1 more").arg(errors.size() - MAX_ERRORS_SHOWN));
    say(QStringLiteral("%1: %2 failed, %3 not started; the build stopped.")
            .arg(label)
            .arg(errors.size())
            .arg(skipped));
    return false;
}

// Prints the error itself, so callers only need to pass the result on.
bool CourseBuilder::saveState()
{
    QString error;
    if (_state.save(&error))
        return true;
    say(error);
    return false;
}

// Called before any job starts; later it could delete a sound that is still being written.
void CourseBuilder::removeLeftovers() const
{
    // Sounds of an interrupted build, written under ".<name>.part".
    for (const QString &folder : {ContentPaths::WORD_SOUND_FOLDER, ContentPaths::NAG_SOUND_FOLDER,
                                  ContentPaths::SEN_SOUND_FOLDER}) {
        QDir dir(QDir(_options.outDir).filePath(folder));
        // Names that begin with a dot are hidden on Unix, so without QDir::Hidden the listing
        // would leave these files out.
        const QStringList parts =
            dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
        for (const QString &name : parts)
            dir.remove(name);
    }
}
