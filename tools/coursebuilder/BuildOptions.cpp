/*
 * Turns the argument list into checked build options, or into an empty result with either an error
 * or the help text filled in. Checking stops at the first fault, so the caller gets one message at
 * a time. Options not given keep the defaults of the struct, except the source folder, whose
 * default sits in its option, and the job count, which is asked of the machine.
 */
#include "BuildOptions.h"

#include <QCommandLineParser>
#include <QDir>
#include <QThread>
#include <QUrl>

std::optional<BuildOptions> BuildOptions::fromArguments(const QStringList &arguments,
                                                        QString *error, QString *helpText)
{
    QCommandLineParser p;
    p.setApplicationDescription(QStringLiteral(
        "Builds the course's content tree from its source: nag and sentence texts named by the\n"
        "app's word order, the word, nag and sentence sounds (festival, espeak-ng, lame), the\n"
        "remote settings file and the promotion file with its picture.\n\n"
        "The source is checked first; while anything is wrong nothing is built. Only outputs\n"
        "whose inputs changed since the last build are made again (the record is\n"
        "<out>/.build-state.json).\n\n"
        "Exit codes: 0 built, 1 the source has problems, 2 bad command line, 3 a tool or a\n"
        "write failed."));
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("Shows this help."));
    const QCommandLineOption out({QStringLiteral("o"), QStringLiteral("out")},
                                 QStringLiteral("Output folder, the content tree (required)."),
                                 QStringLiteral("dir"));
    const QCommandLineOption source(
        {QStringLiteral("s"), QStringLiteral("source")},
        QStringLiteral("Source folder with course/*.jsonl, settings/settings.json and "
                       "ad/ad_contents.xml (default content/)."),
        QStringLiteral("dir"), QStringLiteral("content/"));
    const QCommandLineOption words(
        {QStringLiteral("w"), QStringLiteral("words")},
        QStringLiteral("Build only word indexes A to B (inclusive) or the one word N; the row "
                       "count is then checked for that range only."),
        QStringLiteral("A-B"));
    const QCommandLineOption jobs({QStringLiteral("j"), QStringLiteral("jobs")},
                                  QStringLiteral("Parallel jobs (default: one a core)."),
                                  QStringLiteral("n"));
    const QCommandLineOption noSounds(QStringLiteral("no-sounds"),
                                      QStringLiteral("Texts and control files only."));
    const QCommandLineOption baseUrl(
        QStringLiteral("base-url"),
        QStringLiteral("The content server's base URL, written into the promotion file "
                       "(default http://127.0.0.1:8470/content/)."),
        QStringLiteral("url"));
    p.addOptions({help, out, source, words, jobs, noSounds, baseUrl});

    // parse() only reports a fault, where process() would print it and end the program. That
    // leaves the message and the exit code to the caller.
    if (!p.parse(arguments)) {
        *error = p.errorText();
        return std::nullopt;
    }
    // Answered before the required output folder is looked at, so that --help works on its own.
    if (p.isSet(help)) {
        *helpText = p.helpText();
        // An empty error beside an empty result is how the caller tells a request for help from a
        // bad command line.
        error->clear();
        return std::nullopt;
    }
    if (!p.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument: %1").arg(p.positionalArguments().first());
        return std::nullopt;
    }

    BuildOptions o;
    if (!p.isSet(out) || p.value(out).isEmpty()) {
        *error = QStringLiteral("no output folder: give --out DIR");
        return std::nullopt;
    }
    // Made absolute so that paths built on it do not depend on the working directory.
    o.outDir = QDir(p.value(out)).absolutePath();
    o.sourceDir = QDir::cleanPath(p.value(source)); // messages name it as given
    if (!QDir(o.sourceDir).exists()) {
        *error = QStringLiteral("source folder %1 does not exist (give --source DIR)")
                     .arg(p.value(source));
        return std::nullopt;
    }
    if (p.isSet(words)) {
        // wholeCourse is cleared only once the range has parsed, so it is false exactly when a
        // valid --words was given.
        if (!WordRange::parse(p.value(words), 999, &o.range)) {
            *error = QStringLiteral("bad --words %1 (want A-B with 0 <= A <= B <= 999)")
                         .arg(p.value(words));
            return std::nullopt;
        }
        o.wholeCourse = false;
    }
    o.jobs = QThread::idealThreadCount();
    if (p.isSet(jobs)) {
        bool ok = false;
        // toInt() clears ok for text that is not a whole number, so "4x" is refused and not read
        // as 4. The limits of 1 and 256 apply to a given value, not to the machine's own count.
        o.jobs = p.value(jobs).toInt(&ok);
        if (!ok || o.jobs < 1 || o.jobs > 256) {
            *error = QStringLiteral("bad --jobs %1 (1 to 256)").arg(p.value(jobs));
            return std::nullopt;
        }
    }
    o.sounds = !p.isSet(noSounds);
    if (p.isSet(baseUrl))
        o.baseUrl = p.value(baseUrl);
    // StrictMode keeps QUrl from repairing a malformed address, which is then refused as invalid.
    // The default goes through the same test as a given URL. Query and fragment are checked apart
    // from the ending, because either could itself end in a slash.
    const QUrl u(o.baseUrl, QUrl::StrictMode);
    if (!u.isValid() || (u.scheme() != u"http" && u.scheme() != u"https") || u.host().isEmpty() ||
        !o.baseUrl.endsWith(u'/') || u.hasQuery() || u.hasFragment()) {
        *error =
            QStringLiteral("bad --base-url %1 (want an http(s) URL ending in /)").arg(o.baseUrl);
        return std::nullopt;
    }
    return o;
}
