/*
 * Runs the built assetbuild program as a separate process on a private copy of a small fixture and
 * checks exit codes, messages and the files it leaves. init() gives each test function a fresh
 * source folder and output path, runTool() starts the program, and readFrames() and outputTimes()
 * turn its results into comparable maps. ManifestReader and SvgRasterizer are also called
 * directly, to work out what the output should hold. Expected counts such as 15 rendered belong to
 * the fixture and change with its rows.
 */
#include "Manifest.h"
#include "SvgRasterizer.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QXmlStreamReader>

namespace {

// Result of one run of the tool. The exit code stays -1 when the program did not end normally, a
// value no test expects.
struct Run
{
    int exitCode = -1;
    QString out;
    QString err;
};

// One SubTexture of a sheet's XML; the slice is kept as text so that its exact format is tested
// too.
struct Frame
{
    QRect rect;
    QString slice;
};

Run runTool(const QStringList &args)
{
    QProcess p;
    p.setProgram(QStringLiteral(ASSETBUILD_EXE));
    p.setArguments(args);
    p.start();
    // After a minute without an end the default Run is returned: code -1 and no output. A start
    // that fails ends the same way.
    if (!p.waitForFinished(60000))
        return {};
    // exitCode() means nothing after a crash, so a crash is reported as -1.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Reads a sheet's XML into a map by frame name. If the file cannot be opened, the map is empty and
// scale and imagePath keep the caller's values, so the caller's checks fail on them.
QMap<QString, Frame> readFrames(const QString &path, double *scale, QString *imagePath)
{
    QMap<QString, Frame> frames;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return frames;
    QXmlStreamReader xml(&file);
    while (xml.readNextStartElement()) {
        const auto a = xml.attributes();
        if (xml.name() == QLatin1String("TextureAtlas")) {
            *scale = a.value(QLatin1String("scale")).toDouble();
            *imagePath = a.value(QLatin1String("imagePath")).toString();
            // Goes on to the children of the root; skipping it would skip the frames.
            continue;
        }
        // A name listed twice would leave one entry here, which the count of frames in the caller
        // then shows.
        frames.insert(
            a.value(QLatin1String("name")).toString(),
            {QRect(a.value(QLatin1String("x")).toInt(), a.value(QLatin1String("y")).toInt(),
                   a.value(QLatin1String("width")).toInt(),
                   a.value(QLatin1String("height")).toInt()),
             a.value(QLatin1String("slice")).toString()});
        xml.skipCurrentElement();
    }
    return frames;
}

// Modification times by path for the files below a folder, hidden ones included. Comparing two
// such maps shows rewritten files as well as added and removed ones.
QMap<QString, QDateTime> outputTimes(const QString &dir)
{
    QMap<QString, QDateTime> times;
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        times.insert(it.filePath(), it.fileInfo().lastModified());
    }
    return times;
}

void setMtime(const QString &path, const QDateTime &when)
{
    QFile f(path);
    // setFileTime() needs an open file, and ReadWrite opens it without emptying it.
    QVERIFY(f.open(QIODevice::ReadWrite));
    QVERIFY(f.setFileTime(when, QFileDevice::FileModificationTime));
}

} // namespace

// The private slots are the tests, found by Qt Test through the meta-object; init() and the _data
// slot are special names it calls itself. A new test must be a private slot to be run.
class TestAssetBuild : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void buildsSheetsAndPictures();
    void scaleOption();
    void groupsOption();
    void manifestErrors_data();
    void manifestErrors();
    void incrementalRebuild();
    void usage();

private:
    QList<ManifestEntry> fixtureEntries() const;

    // Owns the folder both paths below lie in; replacing it deletes the previous test's files.
    std::unique_ptr<QTemporaryDir> _tmp;
    QString _src; // a copy of the fixture that tests may change
    QString _out;
};

// Qt Test calls this before each test function and each data row, so changes to the manifest or
// SVGs do not reach the next one. The output folder is only named here; the tool has to create it.
void TestAssetBuild::init()
{
    _tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(_tmp->isValid());
    _src = _tmp->filePath(QStringLiteral("src"));
    _out = _tmp->filePath(QStringLiteral("out"));
    QDir().mkpath(_src + QStringLiteral("/art"));
    const QString fixture = QStringLiteral(FIXTURE_DIR);
    QVERIFY(QFile::copy(fixture + QStringLiteral("/manifest.tsv"),
                        _src + QStringLiteral("/manifest.tsv")));
    const auto svgs = QDir(fixture + QStringLiteral("/art")).entryList({QStringLiteral("*.svg")});
    // An empty list would let the copy loop pass without doing anything and move the failure to
    // the tests.
    QVERIFY(!svgs.isEmpty());
    for (const QString &svg : svgs)
        QVERIFY(QFile::copy(fixture + QStringLiteral("/art/") + svg,
                            _src + QStringLiteral("/art/") + svg));
}

// The rows of the copied manifest, or an empty list when it cannot be read, which the caller's
// count check catches.
QList<ManifestEntry> TestAssetBuild::fixtureEntries() const
{
    ManifestReader reader;
    if (!reader.read(_src + QStringLiteral("/manifest.tsv")))
        return {};
    return reader.entries();
}

// A full build at the default scale of 2 px a unit, checked from the manifest's rows to the pixels
// of the sheets.
void TestAssetBuild::buildsSheetsAndPictures()
{
    const Run run = runTool(
        {QStringLiteral("-m"), _src + QStringLiteral("/manifest.tsv"), QStringLiteral("-o"), _out});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QLatin1String("15 rendered")), qPrintable(run.out));

    const auto entries = fixtureEntries();
    QCOMPARE(entries.size(), 15);
    // Both sheets go through the same checks; the path without its ending serves for the .xml and
    // the .png.
    for (const auto &[group, sheet] :
         {std::pair{ManifestEntry::Group::Atlas, QStringLiteral("atlas/atlas")},
          std::pair{ManifestEntry::Group::Spinner, QStringLiteral("spinner/loading")}}) {
        double scale = 0;
        QString imagePath;
        const auto frames = readFrames(_out + QLatin1Char('/') + sheet + QStringLiteral(".xml"),
                                       &scale, &imagePath);
        QCOMPARE(scale, 2.0);
        // The XML names its picture without a folder, for example atlas.png for atlas/atlas.
        QCOMPARE(imagePath, QFileInfo(sheet).fileName() + QStringLiteral(".png"));
        const QImage atlas(_out + QLatin1Char('/') + sheet + QStringLiteral(".png"));
        QVERIFY(!atlas.isNull());

        int expected = 0;
        for (const ManifestEntry &e : entries) {
            if (e.group != group)
                continue;
            ++expected;
            QVERIFY2(frames.contains(e.name), qPrintable(e.name));
            const Frame f = frames.value(e.name);
            // 12 units become 24 px at scale 2.
            QCOMPARE(f.rect.size(), QSize(int(e.width * 2), int(e.height * 2)));
            QVERIFY(QRect(QPoint(0, 0), atlas.size()).contains(f.rect));
            // The slice grows with the picture: 5,5,50,50 in units is 10,10,100,100 in the sheet.
            // These are doubles, but whole ones print without decimals and so match the tool's
            // text.
            QCOMPARE(f.slice, e.hasSlice ? QStringLiteral("%1,%2,%3,%4")
                                               .arg(e.slice.x() * 2)
                                               .arg(e.slice.y() * 2)
                                               .arg(e.slice.width() * 2)
                                               .arg(e.slice.height() * 2)
                                         : QString());
            // The frame holds exactly that picture.
            QString error;
            // Draws the SVG once more, apart from the sheet, at the frame's size. Comparing each
            // pixel shows a frame at the wrong place, mixed-up pictures and alpha changed by
            // blending.
            const QImage alone = SvgRasterizer::render(_src + QStringLiteral("/art/") + e.svg,
                                                       f.rect.size(), &error);
            QVERIFY2(!alone.isNull(), qPrintable(error));
            QCOMPARE(atlas.copy(f.rect).convertToFormat(QImage::Format_ARGB32), alone);
            // The map contains f itself, which the first condition lets pass; the other frames
            // must not overlap it.
            for (const Frame &other : frames)
                QVERIFY(other.rect == f.rect || !other.rect.intersects(f.rect));
        }
        // The loop above finds missing frames, this finds extra ones.
        QCOMPARE(frames.size(), expected);
    }

    // Pictures saved as files of their own, with the size in pixels. At scale 2 the 120x100 units
    // of cat_1 give 240x200.
    const QList<std::pair<QString, QSize>> loose = {
        {QStringLiteral("image/bgBtnWord.png"), {154, 154}},
        {QStringLiteral("atlascat/cat_1.png"), {240, 200}},
        {QStringLiteral("embed/BACKGROUND.png"), {1280, 2272}},
        {QStringLiteral("embed/LOGO_CENTER.png"), {600, 240}},
        {QStringLiteral("embed/LOGO_PLENDIX.png"), {400, 80}},
        {QStringLiteral("movie-frames/intro_1.png"), {480, 856}}, // one pixel a unit
    };
    for (const auto &[file, size] : loose)
        QCOMPARE(QImage(_out + QLatin1Char('/') + file).size(), size);
    QVERIFY(!QImage(_out + QStringLiteral("/contact-sheet.png")).isNull());
    QFile index(_out + QStringLiteral("/image/index.xml"));
    QVERIFY(index.open(QIODevice::ReadOnly));
    // Size and slice are doubled here as well: the row says 77x77 and 20,20,37,37. The search is
    // for this exact text, so the order of the attributes counts too.
    QVERIFY(index.readAll().contains(
        R"(name="bgBtnWord" file="bgBtnWord.png" width="154" height="154" slice="40,40,74,74")"));
}

// At one pixel a unit the output shows the manifest's own numbers, so scale must reach the sheet,
// its slices and the separate pictures alike.
void TestAssetBuild::scaleOption()
{
    const Run run =
        runTool({QStringLiteral("-m"), _src + QStringLiteral("/manifest.tsv"), QStringLiteral("-o"),
                 _out, QStringLiteral("--scale"), QStringLiteral("1")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    double scale = 0;
    QString imagePath;
    const auto frames = readFrames(_out + QStringLiteral("/atlas/atlas.xml"), &scale, &imagePath);
    QCOMPARE(scale, 1.0);
    QCOMPARE(frames.value(QStringLiteral("button-up-skin")).rect.size(), QSize(60, 60));
    QCOMPARE(frames.value(QStringLiteral("button-up-skin")).slice, QStringLiteral("5,5,50,50"));
    QCOMPARE(QImage(_out + QStringLiteral("/embed/BACKGROUND.png")).size(), QSize(640, 1136));
}

// The app's 1 px set: some groups only, beside the full build, redrawn only when stale.
void TestAssetBuild::groupsOption()
{
    const QStringList args = {
        QStringLiteral("-m"),       _src + QStringLiteral("/manifest.tsv"),
        QStringLiteral("-o"),       _out,
        QStringLiteral("--scale"),  QStringLiteral("1"),
        QStringLiteral("--groups"), QStringLiteral("atlas,image,atlascat,embed")};
    Run run = runTool(args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // 8 of the fixture's 15 rows are in the four groups; the other 7 are spinner and movie rows.
    QVERIFY2(run.out.contains(QLatin1String("8 rendered")), qPrintable(run.out));
    double scale = 0;
    QString imagePath;
    const auto frames = readFrames(_out + QStringLiteral("/atlas/atlas.xml"), &scale, &imagePath);
    QCOMPARE(scale, 1.0);
    QCOMPARE(frames.size(), 3);
    QCOMPARE(QImage(_out + QStringLiteral("/embed/BACKGROUND.png")).size(), QSize(640, 1136));
    QCOMPARE(QImage(_out + QStringLiteral("/image/bgBtnWord.png")).size(), QSize(77, 77));
    QCOMPARE(QImage(_out + QStringLiteral("/atlascat/cat_1.png")).size(), QSize(120, 100));
    QVERIFY(QFile::exists(_out + QStringLiteral("/image/index.xml")));
    // Groups left out must not leave even an empty folder, and a partial build makes no contact
    // sheet.
    for (const QString &absent : {QStringLiteral("spinner"), QStringLiteral("movie-frames"),
                                  QStringLiteral("contact-sheet.png")})
        QVERIFY2(!QFileInfo::exists(_out + QLatin1Char('/') + absent), qPrintable(absent));

    // The same call again finds its own output current, so a partial build can be repeated without
    // drawing.
    run = runTool(args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QLatin1String("0 rendered, 8 up to date")), qPrintable(run.out));

    // The valid name in front does not rescue the list: it is refused as a whole with the usage
    // code 2.
    run =
        runTool({QStringLiteral("-m"), _src + QStringLiteral("/manifest.tsv"), QStringLiteral("-o"),
                 _out, QStringLiteral("--groups"), QStringLiteral("atlas,sheet")});
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.contains(QLatin1String("unknown group \"sheet\" in --groups")),
             qPrintable(run.err));
}

void TestAssetBuild::manifestErrors_data()
{
    QTest::addColumn<QByteArray>("row");     // the manifest's third line
    QTest::addColumn<QByteArray>("svgData"); // written to art/extra.svg when set
    QTest::addColumn<QString>("message");

    const QByteArray none;
    // Splitting at the tabs gives 4 cells: x, atlas, dot.svg and 12.
    QTest::addRow("too few columns")
        << QByteArray("x\tatlas\tdot.svg\t12\n") << none
        << QStringLiteral("manifest.tsv:3: expected 7 tab-separated columns, got 4");
    QTest::addRow("unknown group") << QByteArray("x\tsheet\tdot.svg\t12\t12\t\t\n") << none
                                   << QStringLiteral("manifest.tsv:3: unknown group \"sheet\"");
    QTest::addRow("bad size") << QByteArray("x\tatlas\tdot.svg\ttwelve\t12\t\t\n") << none
                              << QStringLiteral("manifest.tsv:3: bad size \"twelve\" x \"12\"");
    // The centre starts at x 4 and is 10 wide, so it ends at 14, outside a picture 12 wide.
    // Vertically 4 + 2 = 6 would fit.
    QTest::addRow("slice outside") << QByteArray("x\tatlas\tdot.svg\t12\t12\t4,4,10,2\t\n") << none
                                   << QStringLiteral("manifest.tsv:3: bad slice \"4,4,10,2\"");
    QTest::addRow("duplicate name")
        << QByteArray("dot_n\tatlas\tdot.svg\t12\t12\t\t\n") << none
        << QStringLiteral("manifest.tsv:3: the name \"dot_n\" is listed twice");
    // The file exists at that place, so the row fails because of its path and not because
    // something is missing.
    QTest::addRow("path leaves art")
        << QByteArray("x\tatlas\t../manifest.tsv\t12\t12\t\t\n") << none
        << QStringLiteral("manifest.tsv:3: bad svg path \"../manifest.tsv\"");
    // In the image group the name becomes a file name, as in image/bgBtnWord.png, and a slash
    // would point into another folder.
    QTest::addRow("name with slash") << QByteArray("a/b\timage\tdot.svg\t12\t12\t\t\n") << none
                                     << QStringLiteral("manifest.tsv:3: bad name \"a/b\"");
    // The text ends at the colon; what the tool prints after it is not compared.
    QTest::addRow("missing svg") << QByteArray("x\tatlas\tnot-there.svg\t12\t12\t\t\n") << none
                                 << QStringLiteral("manifest.tsv:3: SVG not found for x:");
    // The row itself is correct and the file exists, so the error comes up only when
    // SvgRasterizer::render() tries to load the cut-off SVG. It must still be traced back to the
    // manifest line.
    QTest::addRow("broken svg") << QByteArray("x\tatlas\textra.svg\t12\t12\t\t\n")
                                << QByteArray("<svg xmlns=\"http://www.w3.org/2000/svg\"><rect")
                                << QStringLiteral("manifest.tsv:3: x (extra.svg): not a valid SVG");
}

// Runs once for each row of manifestErrors_data(), each time in a fresh folder from init().
void TestAssetBuild::manifestErrors()
{
    QFETCH(QByteArray, row);
    QFETCH(QByteArray, svgData);
    QFETCH(QString, message);

    QFile manifest(_src + QStringLiteral("/manifest.tsv"));
    // WriteOnly empties the copied fixture manifest, so the build sees just the two rows written
    // here.
    QVERIFY(manifest.open(QIODevice::WriteOnly));
    manifest.write("name\tgroup\tsvg\twidth\theight\tslice\tnote\n"
                   "dot_n\tatlas\tdot.svg\t12\t12\t\tgood row\n" +
                   row);
    // Closing flushes the text to disk before the tool reads it. The SVG below is closed by the
    // end of its block.
    manifest.close();
    if (!svgData.isEmpty()) {
        QFile svg(_src + QStringLiteral("/art/extra.svg"));
        QVERIFY(svg.open(QIODevice::WriteOnly));
        svg.write(svgData);
    }
    const Run run =
        runTool({QStringLiteral("-m"), manifest.fileName(), QStringLiteral("-o"), _out});
    // 1 stands for a failed build; 2 would mean that the command line was refused.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(message), qPrintable(run.err));
    // A failed build leaves no sheet behind that looks complete.
    QVERIFY(!QFile::exists(_out + QStringLiteral("/atlas/atlas.xml")));
}

// Goes through the reasons to redraw one by one: nothing changed, a newer SVG, a new size and a
// removed row. Each step builds on the files left by the one before, so their order matters.
void TestAssetBuild::incrementalRebuild()
{
    const QStringList args = {QStringLiteral("-m"), _src + QStringLiteral("/manifest.tsv"),
                              QStringLiteral("-o"), _out};
    Run run = runTool(args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // Sources well before the outputs, outputs well before now, so that a source touched
    // below is newer than its outputs and the outputs made again are newer than it.
    const QDateTime now = QDateTime::currentDateTime();
    // Setting times by hand avoids waiting and does not depend on how finely the file system
    // stores them. Sources are now at -100 s and outputs at -50 s.
    for (const QString &file : outputTimes(_src).keys())
        setMtime(file, now.addSecs(-100));
    for (const QString &file : outputTimes(_out).keys())
        setMtime(file, now.addSecs(-50));
    const auto before = outputTimes(_out);

    run = runTool(args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QLatin1String("0 rendered, 15 up to date")), qPrintable(run.out));
    QVERIFY(run.out.contains(QLatin1String("atlas 3 frames up to date")));
    // Equal maps mean that no file was rewritten, added or removed, which the printed counts alone
    // would not prove.
    QCOMPARE(outputTimes(_out), before);

    // One changed SVG: only that picture and its sheet are made again.
    setMtime(_src + QStringLiteral("/art/dot.svg"), now.addSecs(-20));
    run = runTool(args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    QVERIFY2(run.out.contains(QLatin1String("1 rendered, 14 up to date")), qPrintable(run.out));
    const auto after = outputTimes(_out);
    // The redrawn picture is newer than the sheet, so SheetWriter::isUpToDate() fails and the
    // atlas is packed again.
    QVERIFY(after.value(_out + QStringLiteral("/atlas/atlas.png")) >
            before.value(_out + QStringLiteral("/atlas/atlas.png")));
    // The spinner sheet and the separate picture do not use dot.svg and must keep their old times.
    QCOMPARE(after.value(_out + QStringLiteral("/spinner/loading.png")),
             before.value(_out + QStringLiteral("/spinner/loading.png")));
    QCOMPARE(after.value(_out + QStringLiteral("/image/bgBtnWord.png")),
             before.value(_out + QStringLiteral("/image/bgBtnWord.png")));

    // A new size for one row redraws it; a dropped row's picture goes.
    QFile manifest(_src + QStringLiteral("/manifest.tsv"));
    QVERIFY(manifest.open(QIODevice::ReadOnly));
    QByteArray text = manifest.readAll();
    manifest.close();
    // cat.svg keeps its old time, so only the pixel size in the PNG's key can tell that the
    // picture is out of date. replace() does nothing when the text is not found; the counts below
    // would then be wrong.
    text.replace("cat_1\tatlascat\tcat.svg\t120\t100", "cat_1\tatlascat\tcat.svg\t60\t50");
    text.replace("bgBtnWord\timage\tword.svg\t77\t77\t20,20,37,37\tword chip\n", "");
    QVERIFY(manifest.open(QIODevice::WriteOnly | QIODevice::Truncate));
    manifest.write(text);
    manifest.close();
    run = runTool(args);
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    // 14 rows are left after the removal: cat_1 is drawn again and 13 are kept.
    QVERIFY2(run.out.contains(QLatin1String("1 rendered, 13 up to date")), qPrintable(run.out));
    QVERIFY(run.out.contains(QLatin1String("1 stale removed")));
    // 60x50 units at scale 2; before the change the file was 240x200.
    QCOMPARE(QImage(_out + QStringLiteral("/atlascat/cat_1.png")).size(), QSize(120, 100));
    // No row asks for this picture now, so the file from the earlier run must be gone.
    QVERIFY(!QFile::exists(_out + QStringLiteral("/image/bgBtnWord.png")));
}

// The ways a run can end without building: help gives 0, a missing required option 2, and an
// unreadable manifest 1, because its path is tried only after the options were accepted.
void TestAssetBuild::usage()
{
    Run run = runTool({QStringLiteral("--help")});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.out.contains(QLatin1String("--manifest")));
    run = runTool({QStringLiteral("-o"), _out});
    QCOMPARE(run.exitCode, 2);
    QVERIFY(run.err.contains(QLatin1String("--manifest and --out are required")));
    run = runTool(
        {QStringLiteral("-m"), _src + QStringLiteral("/nothing.tsv"), QStringLiteral("-o"), _out});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QLatin1String("cannot read the manifest")), qPrintable(run.err));
}

QTEST_MAIN(TestAssetBuild)
#include "tst_assetbuild.moc"
