#include "CourseBuilder.h"

#include "CourseSource.h"
#include "ServerFiles.h"
#include "StudyTextComposer.h"
#include "base/ContentPaths.h"
#include "base/StudyTextRules.h"
#include "base/WordOrder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

Q_LOGGING_CATEGORY(lcBuilder, "vembrik.builder", QtInfoMsg)

namespace {

// Bump when the text layout changes, so that every text is made again.
const QString TEXT_RECIPE = QStringLiteral("text-1");
const int MAX_ERRORS_SHOWN = 10;
// English texts a synthesiser run speaks at most.
const qsizetype ENGLISH_TEXTS_A_RUN = 16;

void say(const QString &text)
{
    std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

CourseBuilder::CourseBuilder(const BuildOptions &options) : _options(options), _pool(options.jobs)
{}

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
        if (_options.range.contains(row.index))
            _rows.append(row);
    }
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
    QTemporaryDir scratch;
    if (!scratch.isValid()) {
        say(QStringLiteral("cannot make a scratch folder: %1").arg(scratch.errorString()));
        return BuildOptions::BUILD_FAILED;
    }
    _scratchDir = scratch.path();
    QString warning;
    _state.load(QDir(_options.outDir).filePath(BuildState::FILE_NAME), &warning);
    if (!warning.isEmpty())
        say(warning);
    _state.useSynthesiser(_tools.synthesiserSignature());
    removeLeftovers();

    if (!makePronunciations() || !makeTexts() || (_options.sounds && !makeSounds()))
        return BuildOptions::BUILD_FAILED;
    ServerFiles::Counts counts;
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
    say(QStringLiteral("built words %1-%2 (%3 words) into %4 in %5 s")
            .arg(_options.range.first)
            .arg(_options.range.last)
            .arg(_rows.size())
            .arg(_options.outDir)
            .arg(clock.elapsed() / 1000.0, 0, 'f', 1));
    return BuildOptions::OK;
}

bool CourseBuilder::needsMaking(const QString &path, const QString &hash) const
{
    return _state.hashOf(path) != hash || !QFileInfo::exists(QDir(_options.outDir).filePath(path));
}

QString CourseBuilder::pronunciationOf(const CourseRow &row) const
{
    return row.pron.isEmpty() ? _state.pronunciation(row.word) : row.pron;
}

QString CourseBuilder::pronunciationInput(const CourseRow &row) const
{
    // A synthesised pronunciation changes with the synthesiser.
    return row.pron.isEmpty() ? QStringLiteral("ipa ") + _tools.synthesiserSignature()
                              : QStringLiteral("given ") + row.pron;
}

bool CourseBuilder::makePronunciations()
{
    // Asked only for words whose texts are to be made and that have none yet.
    QStringList words;
    for (const CourseRow &row : std::as_const(_rows)) {
        if (!row.pron.isEmpty() || !_state.pronunciation(row.word).isEmpty() ||
            words.contains(row.word))
            continue;
        const QString in = pronunciationInput(row);
        const QString nag = relativePath(Output::NagText, row.index);
        const QString sen = relativePath(Output::SentenceText, row.index);
        if (needsMaking(nag, BuildState::digest({TEXT_RECIPE, row.word, in, row.ko,
                                                 StudyTextComposer::nagContent(row)})) ||
            needsMaking(sen, BuildState::digest({TEXT_RECIPE, row.word, in, row.ko,
                                                 StudyTextComposer::sentenceContent(row)})))
            words << row.word;
    }
    QList<QString> results(words.size());
    QString *out = results.data();
    QList<JobPool::Job> jobs;
    for (qsizetype i = 0; i < words.size(); ++i) {
        jobs << [this, &words, out, i]() {
            JobPool::Outcome o;
            o.ok = _tools.pronunciation(words.at(i), &out[i], &o.error);
            if (!o.ok)
                o.error = QStringLiteral("pronunciation of \"%1\": %2").arg(words.at(i), o.error);
            return o;
        };
    }
    const QList<JobPool::Outcome> outcomes = _pool.run(QStringLiteral("pronunciations"), jobs);
    QStringList errors;
    for (qsizetype i = 0; i < outcomes.size(); ++i) {
        if (outcomes.at(i).ok)
            _state.setPronunciation(words.at(i), results.at(i));
        else if (!outcomes.at(i).skipped)
            errors << outcomes.at(i).error;
    }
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
            planned.append(
                {path, hash, [target, data]() {
                     JobPool::Outcome o;
                     QSaveFile f(target);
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

bool CourseBuilder::makeSounds()
{
    QList<Planned> planned;
    QList<SpeechTools::Speech> english; // spoken ahead, many a run
    const QDir out(_options.outDir);
    for (const CourseRow &row : std::as_const(_rows)) {
        const QList<std::tuple<Output, SpeechTools::Voice, QString>> sounds = {
            {Output::WordSound, SpeechTools::Voice::English, row.word},
            {Output::NagSound, SpeechTools::Voice::Korean, StudyTextComposer::nagSpeech(row)},
            {Output::SentenceSound, SpeechTools::Voice::English,
             StudyTextComposer::sentenceSpeech(row)}};
        for (const auto &[kind, voice, text] : sounds) {
            ++_soundsTotal;
            const QString path = relativePath(kind, row.index);
            const QString hash =
                BuildState::digest({QStringLiteral("sound"), _tools.soundSignature(voice), text});
            if (!needsMaking(path, hash))
                continue;
            const QString target = out.filePath(path);
            if (voice == SpeechTools::Voice::English) {
                const QString wav =
                    QDir(_scratchDir)
                        .filePath(QStringLiteral("english-%1.wav").arg(english.size()));
                english.append({text, wav});
                planned.append({path, hash, [this, wav, target, path]() {
                                    JobPool::Outcome o;
                                    o.ok = _tools.makeSoundFrom(wav, target, _scratchDir, &o.error);
                                    if (!o.ok)
                                        o.error = QStringLiteral("%1: %2").arg(path, o.error);
                                    return o;
                                }});
                continue;
            }
            planned.append({path, hash, [this, voice = voice, text = text, target, path]() {
                                JobPool::Outcome o;
                                o.ok = _tools.makeSound(voice, text, target, _scratchDir, &o.error);
                                if (!o.ok)
                                    o.error = QStringLiteral("%1: %2").arg(path, o.error);
                                return o;
                            }});
        }
    }
    return speakEnglish(english) && runPlanned(QStringLiteral("sounds"), planned, &_soundsMade);
}

bool CourseBuilder::speakEnglish(const QList<SpeechTools::Speech> &speech)
{
    // Runs long enough to spread the synthesiser's start over many texts,
    // and at least one a thread so that all of them work.
    const qsizetype size = std::clamp<qsizetype>(
        (speech.size() + _options.jobs - 1) / _options.jobs, 1, ENGLISH_TEXTS_A_RUN);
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

bool CourseBuilder::runPlanned(const QString &label, const QList<Planned> &planned, int *made)
{
    const QDir out(_options.outDir);
    QList<JobPool::Job> jobs;
    for (const Planned &p : planned) {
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
        const JobPool::Outcome &o = outcomes.at(i);
        if (o.ok) {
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

bool CourseBuilder::saveState()
{
    QString error;
    if (_state.save(&error))
        return true;
    say(error);
    return false;
}

void CourseBuilder::removeLeftovers() const
{
    // Sounds of an interrupted build, written under ".<name>.part".
    for (const QString &folder : {ContentPaths::WORD_SOUND_FOLDER, ContentPaths::NAG_SOUND_FOLDER,
                                  ContentPaths::SEN_SOUND_FOLDER}) {
        QDir dir(QDir(_options.outDir).filePath(folder));
        const QStringList parts =
            dir.entryList({QStringLiteral(".*.part")}, QDir::Files | QDir::Hidden);
        for (const QString &name : parts)
            dir.remove(name);
    }
}
