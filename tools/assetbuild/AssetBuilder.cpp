/*
 * Reads a tab-separated manifest, renders its SVGs to PNGs and assembles what the app loads from
 * them, skipping outputs that are still current. run() drives the stages, and they share _jobs,
 * with one Job per wanted picture. prepareJobs fills that list, renderAll marks what it rendered,
 * and the later stages read the finished PNG files back by path. The order therefore matters:
 * sheets, indexes and the contact sheet need the PNGs on disk, and removeStale needs the full job
 * list. Failures collect in _errors, which run() checks between stages so that one pass can report
 * several problems.
 */
#include "AssetBuilder.h"

#include "ContactSheet.h"
#include "SheetWriter.h"
#include "SvgRasterizer.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QThreadPool>
#include <QtConcurrent>

#include <atomic>
#include <cmath>
#include <cstdio>

namespace {

using Group = ManifestEntry::Group;

// Atlas and spinner PNGs are intermediates, so they live under this folder of the output directory
// and not beside the sheets built from them. This also keeps removeStale, which deletes unlisted
// PNGs in the group folders, away from atlas/atlas.png and spinner/loading.png.
const QString CACHE = QStringLiteral(".cache");

// The folder is relative to the output directory. outputPath and removeStale both take it from
// here, so the place a picture is written and the place searched for leftovers can't drift apart.
// A new group needs a case here and an entry in removeStale's list.
QString folderOf(Group group)
{
    switch (group) {
    case Group::Atlas:
        return CACHE + QStringLiteral("/atlas");
    case Group::Spinner:
        return CACHE + QStringLiteral("/spinner");
    case Group::Image:
        return QStringLiteral("image");
    case Group::AtlasCat:
        return QStringLiteral("atlascat");
    case Group::Embed:
        return QStringLiteral("embed");
    case Group::Movie:
        return QStringLiteral("movie-frames");
    }
    return {};
}

// toHtmlEscaped replaces <, >, & and the double quote, which is enough for attribute values as
// long as they are written in double quotes.
QString xmlEscape(const QString &s)
{
    return s.toHtmlEscaped();
}

} // namespace

// Works on its own copy of the options, so the default art folder can be filled in once here and
// later code can rely on artDir being set.
AssetBuilder::AssetBuilder(const Options &options) : _o(options)
{
    if (_o.artDir.isEmpty())
        _o.artDir = QFileInfo(_o.manifest).absolutePath() + QStringLiteral("/art");
}

void AssetBuilder::message(const QString &text) const
{
    if (!_o.quiet)
        std::fprintf(stdout, "assetbuild: %s\n", qUtf8Printable(text));
    // Flushing after each message makes progress appear at once even when stdout is a pipe, where
    // it would otherwise be buffered.
    std::fflush(stdout);
}

QString AssetBuilder::outputPath(const ManifestEntry &entry) const
{
    return _o.outDir + QLatin1Char('/') + folderOf(entry.group) + QLatin1Char('/') + entry.name +
           QStringLiteral(".png");
}

// An empty group list means no restriction, so a plain build passes every group.
bool AssetBuilder::wants(Group group) const
{
    return _o.groups.isEmpty() || _o.groups.contains(group);
}

// Fills two parallel lists: artDirs[i] is the folder that holds the SVG of entries[i]. Whatever is
// appended to one must be appended to the other, because prepareJobs indexes both with the same i.
bool AssetBuilder::readManifests(QList<ManifestEntry> &entries, QStringList &artDirs)
{
    ManifestReader reader;
    if (!reader.read(_o.manifest)) {
        _errors << reader.errors();
        return false;
    }
    entries = reader.entries();
    for (int i = 0; i < entries.size(); ++i)
        artDirs << _o.artDir;
    if (_o.standIn.isEmpty())
        return true;

    ManifestReader standIn;
    if (!standIn.read(_o.standIn)) {
        _errors << standIn.errors();
        return false;
    }
    // Filled from the main manifest alone and not updated while borrowing. If a borrowed group
    // were added here, its second picture would already count as present and be skipped.
    QSet<Group> present;
    QSet<QString> names;
    for (const ManifestEntry &e : std::as_const(entries)) {
        present.insert(e.group);
        names.insert(e.name);
    }
    QSet<Group> borrowed;
    const QString standInArt = QFileInfo(_o.standIn).absolutePath() + QStringLiteral("/art");
    for (const ManifestEntry &e : standIn.entries()) {
        if (present.contains(e.group) || names.contains(e.name))
            continue;
        borrowed.insert(e.group);
        entries << e;
        artDirs << standInArt;
    }
    for (Group g : std::as_const(borrowed))
        std::fprintf(stderr, "assetbuild: warning: %s lists no %s pictures; using those of %s\n",
                     qUtf8Printable(QFileInfo(_o.manifest).fileName()),
                     qUtf8Printable(ManifestEntry::groupName(g)), qUtf8Printable(_o.standIn));
    return true;
}

// Turns the wanted entries into jobs with their paths and pixel sizes settled. A missing SVG is
// recorded and the loop goes on, so one run names all of them; the result is then false and
// nothing gets rendered.
bool AssetBuilder::prepareJobs(const QList<ManifestEntry> &entries, const QStringList &artDirs)
{
    for (int i = 0; i < entries.size(); ++i) {
        const ManifestEntry &e = entries.at(i);
        if (!wants(e.group))
            continue;
        const QString manifestName =
            QFileInfo(artDirs.at(i) == _o.artDir ? _o.manifest : _o.standIn).fileName();
        Job job;
        job.entry = e;
        job.origin = manifestName;
        job.svgPath = QDir(artDirs.at(i)).filePath(e.svg);
        const double scale = e.group == Group::Movie ? _o.movieScale : _o.scale;
        // Rounds to whole pixels but never below one, so a tiny picture still gets a valid image.
        // At scale 2, a width of 12.3 gives 24.6 and so 25 pixels, while 0.1 gives 0.2, rounds to
        // 0 and is raised to 1.
        job.pixels = QSize(std::max(1, int(std::lround(e.width * scale))),
                           std::max(1, int(std::lround(e.height * scale))));
        job.pngPath = outputPath(e);
        // Built from the manifest's SVG path and the pixel size. renderAll hands the same key to
        // isUpToDate before rendering and to writePng afterwards.
        job.key = SvgRasterizer::signature(e.svg, job.pixels);
        if (!QFileInfo(job.svgPath).isFile()) {
            _errors << QStringLiteral("%1:%2: SVG not found for %3: %4")
                           .arg(manifestName)
                           .arg(e.line)
                           .arg(e.name, QDir::toNativeSeparators(job.svgPath));
            continue;
        }
        _jobs << job;
    }
    return _errors.isEmpty();
}

// Renders the outdated pictures on a thread pool, then reports the results from the calling
// thread.
void AssetBuilder::renderAll()
{
    // Points into _jobs, so that list must not grow, shrink or be reassigned until this method is
    // finished with the pointers.
    QList<Job *> todo;
    for (Job &job : _jobs) {
        if (_o.force || !SvgRasterizer::isUpToDate(job.pngPath, job.svgPath, job.key))
            todo << &job;
    }
    message(QStringLiteral("%1 pictures, %2 to render, %3 up to date")
                .arg(_jobs.size())
                .arg(todo.size())
                .arg(_jobs.size() - todo.size()));
    if (todo.isEmpty())
        return;

    QThreadPool pool;
    if (_o.jobs > 0)
        pool.setMaxThreadCount(_o.jobs);
    std::atomic<int> done{0};
    const int total = int(todo.size());
    // Progress comes about every tenth of the work, but at least ten pictures apart. For 250
    // pictures the step is 25; for 40 it is 10, giving messages at 10, 20 and 30. The last picture
    // prints none, as the closing summary covers it.
    const int step = std::max(10, total / 10);
    // Each call writes to its own Job only, so the jobs need no lock; the counter is shared and
    // therefore atomic. Errors stay in the job because _errors isn't guarded against concurrent
    // appends. blockingMap returns once all calls are done, which makes reading the jobs
    // afterwards valid.
    QtConcurrent::blockingMap(&pool, todo, [&](Job *job) {
        QImage image = SvgRasterizer::render(job->svgPath, job->pixels, &job->error, &job->warning);
        if (!image.isNull() && SvgRasterizer::writePng(image, job->pngPath, job->key, &job->error))
            job->rendered = true;
        // The incremented value is unique to this call, so each milestone is announced by exactly
        // one thread.
        const int n = ++done;
        if (n % step == 0 && n < total)
            message(QStringLiteral("rendered %1 of %2").arg(n).arg(total));
    });

    // Walks the list in job order, so messages come out in the same order whichever thread
    // finished first. An error hides the same job's warning, and warnings don't fail the build.
    for (const Job *job : todo) {
        const QString where = QStringLiteral("%1:%2: %3 (%4)")
                                  .arg(job->origin)
                                  .arg(job->entry.line)
                                  .arg(job->entry.name, job->entry.svg);
        if (!job->error.isEmpty())
            _errors << QStringLiteral("%1: %2").arg(where, job->error);
        else if (!job->warning.isEmpty())
            std::fprintf(stderr, "assetbuild: warning: %s: %s\n", qUtf8Printable(where),
                         qUtf8Printable(job->warning));
    }
}

// Returns true only when a sheet was written. False means either up to date or failed; a failure
// is told apart by the entry in _errors, and then the summary keeps the caller's text.
bool AssetBuilder::writeSheet(Group group, const QString &dir, const QString &baseName,
                              QString *summary)
{
    QList<SheetWriter::Picture> pictures;
    for (const Job &job : _jobs) {
        if (job.entry.group != group)
            continue;
        SheetWriter::Picture p;
        p.name = job.entry.name;
        p.pngPath = job.pngPath;
        p.size = job.pixels;
        p.hasSlice = job.entry.hasSlice;
        if (p.hasSlice) {
            const QRectF s = job.entry.slice;
            // The slice must use the scale its picture was rendered at. prepareJobs uses this one
            // for every group except Movie, so this method fits Atlas and Spinner but not movie
            // frames.
            const double k = _o.scale;
            p.slice = QRect(int(std::lround(s.x() * k)), int(std::lround(s.y() * k)),
                            int(std::lround(s.width() * k)), int(std::lround(s.height() * k)));
        }
        pictures << p;
    }
    SheetWriter writer(_o.outDir + QLatin1Char('/') + dir, baseName, _o.scale);
    if (!_o.force && writer.isUpToDate(pictures)) {
        *summary = QStringLiteral("%1 %2 frames up to date").arg(baseName).arg(pictures.size());
        return false;
    }
    QString error;
    if (!writer.write(pictures, &error)) {
        _errors << error;
        return false;
    }
    *summary = QStringLiteral("%1 %2 frames %3x%4 px")
                   .arg(baseName)
                   .arg(pictures.size())
                   .arg(writer.sheetSize().width())
                   .arg(writer.sheetSize().height());
    return true;
}

// The loose pictures' sizes and nine-slice grids, in pixels, for the app's asset store.
bool AssetBuilder::writeIndex(Group group, const QString &dir)
{
    QString xml =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Pictures scale=\"%1\">\n")
            .arg(_o.scale);
    for (const Job &job : _jobs) {
        if (job.entry.group != group)
            continue;
        // Both %1 markers are replaced by the name, so the file attribute matches the name
        // outputPath gives the PNG.
        xml += QStringLiteral("    <Picture name=\"%1\" file=\"%1.png\" width=\"%2\" height=\"%3\"")
                   .arg(xmlEscape(job.entry.name))
                   .arg(job.pixels.width())
                   .arg(job.pixels.height());
        if (job.entry.hasSlice) {
            const QRectF s = job.entry.slice;
            // Order is x, y, width, height, converted from design units to pixels: a slice of
            // 4,4,24,8 at scale 2 is written as 8,8,48,16.
            xml += QStringLiteral(" slice=\"%1,%2,%3,%4\"")
                       .arg(std::lround(s.x() * _o.scale))
                       .arg(std::lround(s.y() * _o.scale))
                       .arg(std::lround(s.width() * _o.scale))
                       .arg(std::lround(s.height() * _o.scale));
        }
        xml += QStringLiteral("/>\n");
    }
    xml += QStringLiteral("</Pictures>\n");
    const QString path = _o.outDir + QLatin1Char('/') + dir + QStringLiteral("/index.xml");
    QFile old(path);
    // An index with identical bytes is left alone, which keeps its timestamp and doesn't count as
    // a change.
    if (old.open(QIODevice::ReadOnly) && old.readAll() == xml.toUtf8())
        return false;
    // Closed before the replacement below, since Windows refuses to replace a file that is still
    // open.
    old.close();
    // The folder may not exist yet: a wanted group without pictures has had nothing rendered into
    // it but still gets an index.
    QDir().mkpath(QFileInfo(path).absolutePath());
    // QSaveFile writes to a temporary file and swaps it in at commit(), so a failed write leaves
    // the previous index whole.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(xml.toUtf8()) < 0 || !file.commit()) {
        _errors << QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
        return false;
    }
    return true;
}

// Pictures dropped from the manifest must not linger in the app's folders.
int AssetBuilder::removeStale()
{
    QSet<QString> expected;
    for (const Job &job : _jobs)
        expected.insert(QFileInfo(job.pngPath).absoluteFilePath());
    int removed = 0;
    for (Group g : {Group::Atlas, Group::Spinner, Group::Image, Group::AtlasCat, Group::Embed,
                    Group::Movie}) {
        // Groups left out of this build have no jobs, so without this check all their pictures
        // would look stale and be deleted.
        if (!wants(g))
            continue;
        QDir dir(_o.outDir + QLatin1Char('/') + folderOf(g));
        // Only PNGs directly in the folder are considered, so index.xml stays.
        const auto files = dir.entryInfoList({QStringLiteral("*.png")}, QDir::Files);
        for (const QFileInfo &f : files) {
            if (!expected.contains(f.absoluteFilePath()) && QFile::remove(f.absoluteFilePath()))
                ++removed;
        }
    }
    return removed;
}

bool AssetBuilder::writeContactSheet(bool anyChange)
{
    // A partial build (another density of the same art) needs no review page of its own.
    if (!_o.groups.isEmpty())
        return false;
    const QString path = _o.outDir + QStringLiteral("/contact-sheet.png");
    const QFileInfo contact(path);
    // Besides changed pictures, a manifest or label font newer than the page makes it stale, as
    // names, groups and lettering are drawn into it.
    bool stale = _o.force || anyChange || !contact.exists() ||
                 QFileInfo(_o.manifest).lastModified() > contact.lastModified();
    for (const QString &font : _o.fonts)
        stale = stale || QFileInfo(font).lastModified() > contact.lastModified();
    if (!stale)
        return false;
    QList<ContactSheet::Picture> pictures;
    for (const Job &job : _jobs)
        pictures << ContactSheet::Picture{job.entry.name, ManifestEntry::groupName(job.entry.group),
                                          job.pngPath};
    QString error;
    if (!ContactSheet::write(pictures, _fontFamily, path, &error)) {
        _errors << error;
        return false;
    }
    return true;
}

// Stages before the sheets stop the build on error. From the sheets onwards all steps run, and
// their errors are reported together at the end.
int AssetBuilder::run()
{
    QElapsedTimer timer;
    timer.start();
    auto fail = [this]() {
        for (const QString &e : std::as_const(_errors))
            std::fprintf(stderr, "assetbuild: error: %s\n", qUtf8Printable(e));
        std::fprintf(stderr, "assetbuild: %d error(s)\n", int(_errors.size()));
        return 1;
    };

    for (const QString &font : _o.fonts) {
        const int id = QFontDatabase::addApplicationFont(font);
        if (id < 0) {
            _errors << QStringLiteral("cannot load the font %1").arg(font);
            continue;
        }
        // The first font that loads supplies the label family. The others are still loaded, so
        // each bad font file gets its own error.
        if (_fontFamily.isEmpty())
            _fontFamily = QFontDatabase::applicationFontFamilies(id).value(0);
    }

    QList<ManifestEntry> entries;
    QStringList artDirs;
    // Evaluated left to right: a font error prevents the manifests from being read, and
    // prepareJobs runs only on lists that readManifests completed.
    if (!_errors.isEmpty() || !readManifests(entries, artDirs) || !prepareJobs(entries, artDirs))
        return fail();
    if (!QDir().mkpath(_o.outDir)) {
        _errors << QStringLiteral("cannot create the output folder %1").arg(_o.outDir);
        return fail();
    }

    renderAll();
    // Stops here because the sheets are assembled from the PNG files, and a failed picture would
    // be missing or out of date.
    if (!_errors.isEmpty())
        return fail();

    bool changed = false;
    for (const Job &job : std::as_const(_jobs))
        changed = changed || job.rendered;
    QString atlas = QStringLiteral("no atlas"), spinner = QStringLiteral("no spinner");
    // The call stands left of || on purpose. With "changed ||" first, short-circuiting would skip
    // writing the sheet whenever a picture had been rendered. The same holds for the three calls
    // that follow.
    if (wants(Group::Atlas))
        changed =
            writeSheet(Group::Atlas, QStringLiteral("atlas"), QStringLiteral("atlas"), &atlas) ||
            changed;
    if (wants(Group::Spinner))
        changed = writeSheet(Group::Spinner, QStringLiteral("spinner"), QStringLiteral("loading"),
                             &spinner) ||
                  changed;
    if (wants(Group::Image))
        changed = writeIndex(Group::Image, QStringLiteral("image")) || changed;
    if (wants(Group::AtlasCat))
        changed = writeIndex(Group::AtlasCat, QStringLiteral("atlascat")) || changed;
    // Runs before the contact sheet so that a removed picture counts as a change and the page is
    // redrawn without it.
    const int removed = removeStale();
    changed = changed || removed > 0;
    const bool contact = writeContactSheet(changed);
    if (!_errors.isEmpty())
        return fail();

    int rendered = 0;
    for (const Job &job : std::as_const(_jobs))
        rendered += job.rendered ? 1 : 0;
    message(QStringLiteral("done in %1 s: %2 rendered, %3 up to date; %4; %5; %6 stale removed; "
                           "contact sheet %7")
                .arg(timer.elapsed() / 1000.0, 0, 'f', 2)
                .arg(rendered)
                .arg(_jobs.size() - rendered)
                .arg(atlas, spinner)
                .arg(removed)
                .arg(!_o.groups.isEmpty() ? QStringLiteral("not made (some groups only)")
                     : contact            ? QStringLiteral("written")
                                          : QStringLiteral("up to date")));
    return 0;
}
