// Every picture the code and the views ask for must exist in the art manifest
// and in the built pictures, so a misspelt or missing name fails here instead
// of showing nothing. Names are found where the code asks for them:
// atlas("name") / asset("name") calls (C++ and Theme.atlas / Theme.asset in QML)
// and "image://atlas|assets|embed/name" literals. Names that backends hand to
// the views are asked from each backend in computedNames() below.
#include "theme/AssetManager.h"
#include "theme/AtlasTheme.h"
#include "theme/BaseTheme.h"
#include "theme/EmbedAssets.h"
#include "theme/TextureAtlas.h"
#include "view/renderer/AttendanceStampModel.h"
#include "view/renderer/LessonListRenderer.h"
#include "view/renderer/ReviewChoiceModel.h"
#include "view/renderer/SetItem.h"
#include "view/renderer/SettingRowModel.h"
#include "view/screens/StudyRoomScreen.h"

#include <QDirIterator>
#include <QFile>
#include <QImageReader>
#include <QRegularExpression>
#include <QtTest>

namespace {

// One request for a picture. The source and name together identify it; the place only serves the
// failure message, and for a computed name it is the function that listed it rather than a file
// and line.
struct Wanted
{
    QString source; // "atlas", "assets" or "embed"
    QString name;
    QString where; // file:line of the first request
};

// One picture's row in the manifest, which the tests take as the truth for the built pictures and
// for the grids in the code.
struct ManifestRow
{
    QString group;
    // Stays a null rectangle unless the row's sixth cell holds four comma-separated numbers.
    QRectF slice;
    QSizeF size; // design units
};

// The two packaged sets: pixels a design unit and the folder prefix.
const QList<std::pair<qreal, QString>> SETS = {{2, QString()}, {1, "1x/"}};

// A set's picture of a design size: that many pixels a unit, rounded as the build does.
QSize pixelsOf(QSizeF design, qreal scale)
{
    // Each side is rounded half away from zero and is at least one pixel: 12.5 units give 13
    // pixels at scale 1 and 25 at scale 2, while 0.4 units at scale 1 round to 0 and become 1.
    return QSize(std::max(1, int(std::lround(design.width() * scale))),
                 std::max(1, int(std::lround(design.height() * scale))));
}

QString sourceDir()
{
    return QStringLiteral(VEMBRIK_SOURCE_DIR);
}

QString assetsDir()
{
    return QStringLiteral(VEMBRIK_ASSETS_DIR);
}

// Names the backends give the views: each says which it can produce.
QList<Wanted> computedNames()
{
    QList<Wanted> names;
    for (const QString &name : StudyRoomScreen::pictureNames())
        names.append({"assets", name, "StudyRoomScreen::pictureNames"});
    for (const QString &name : SetItem::pictureNames())
        names.append({"assets", name, "SetItem::pictureNames"});
    for (const QString &name : AttendanceStampModel::pictureNames())
        names.append({"assets", name, "AttendanceStampModel::pictureNames"});
    for (const QString &name : LessonListRenderer::pictureNames())
        names.append({"assets", name, "LessonListRenderer::pictureNames"});
    for (const QString &name : AtlasTheme::sheetPictures())
        names.append({"atlas", name, "AtlasTheme::sheetPictures"});
    for (const QString &name : AtlasTheme::folderPictures())
        names.append({"assets", name, "AtlasTheme::folderPictures"});
    for (const QString &name : SettingRowModel::pictureNames())
        names.append({"assets", name, "SettingRowModel::pictureNames"});
    for (const QString &name : ReviewChoiceModel::pictureNames())
        names.append({"assets", name, "ReviewChoiceModel::pictureNames"});
    for (const QString &key :
         {EmbedAssets::BACKGROUND, EmbedAssets::LOGO_CENTER, EmbedAssets::LOGO_PLENDIX})
        names.append({"embed", key, "EmbedAssets"});
    return names;
}

QList<Wanted> scanSources()
{
    // Takes a bare literal, a u"" literal or one inside QStringLiteral, with the closing bracket
    // right after it. A call with a variable or a joined string does not match, which is why
    // backends list such names themselves in computedNames().
    static const QRegularExpression call(QStringLiteral(
        R"re(\b(atlas|asset|embed)\(\s*(?:QStringLiteral\(\s*)?u?"([^"]+)"\s*\)?\s*\))re"));
    static const QRegularExpression url(
        QStringLiteral(R"re(image://(atlas|assets|embed)/([A-Za-z0-9_.\-]+)["'])re"));
    QList<Wanted> wanted;
    for (const QString &top : {QStringLiteral("/app/src"), QStringLiteral("/app/qml")}) {
        QDirIterator it(sourceDir() + top, {"*.cpp", "*.h", "*.qml", "*.js"}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            // Matching goes line by line, which gives the line number for the report but means a
            // call and its literal must stand on one line to be found.
            const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
            for (int i = 0; i < lines.size(); ++i) {
                // The path is cut to start below the source folder, the extra 1 dropping the
                // slash, and lines count from 1, giving for instance "app/src/x.cpp:12".
                const QString where =
                    QStringLiteral("%1:%2").arg(path.mid(sourceDir().size() + 1)).arg(i + 1);
                for (const auto *re : {&call, &url}) {
                    auto matches = re->globalMatch(lines[i]);
                    while (matches.hasNext()) {
                        const auto m = matches.next();
                        // The call is asset() but the URL says assets. Both are brought to the one
                        // spelling that computedNames() also uses, so the same picture asked for
                        // in either way makes one test row.
                        QString source = m.captured(1);
                        if (source == "asset")
                            source = "assets";
                        wanted.append({source, m.captured(2), where});
                    }
                }
            }
        }
    }
    return wanted;
}

// Rows keyed by picture name. When the file cannot be opened the result is empty and the error is
// set; a file without usable rows also gives an empty result but leaves the error as it was.
QHash<QString, ManifestRow> readManifest(QString *error)
{
    QHash<QString, ManifestRow> rows;
    QFile file(sourceDir() + "/app/assets/manifest.tsv");
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.fileName() + ": " + file.errorString();
        return rows;
    }
    const QStringList lines = QString::fromUtf8(file.readAll()).split('\n');
    // Starts at 1 because the first line is the header.
    for (int i = 1; i < lines.size(); ++i) {
        const QStringList cells = lines[i].split('\t');
        // Cells up to index 4 are read below, so a shorter line must be skipped first; this also
        // drops blank lines, which split into a single empty cell.
        if (cells.size() < 5 || cells[0].startsWith('#'))
            continue;
        ManifestRow row{cells[1], {}, QSizeF(cells[3].toDouble(), cells[4].toDouble())};
        // value(5) gives an empty string for a row of five cells, where plain indexing would be
        // out of range. Splitting that gives one cell, not four, so the slice stays null.
        const QStringList slice = cells.value(5).split(',');
        if (slice.size() == 4)
            row.slice = QRectF(slice[0].toDouble(), slice[1].toDouble(), slice[2].toDouble(),
                               slice[3].toDouble());
        // A name that appears twice keeps its later row.
        rows.insert(cells[0], row);
    }
    return rows;
}

} // namespace

// Qt Test runs initTestCase() first and skips the rest if it fails, so the other tests can count
// on the manifest and both sheets being loaded. They only read these members. Each _data slot
// supplies the rows for the test of the same name.
class PicturesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void everyNameExists_data();
    void everyNameExists();
    void gridsMatchTheArt_data();
    void gridsMatchTheArt();
    void spinnerFrames();
    void frameRectangles_data();
    void frameRectangles();
    void packagedSetOfTheScreen_data();
    void packagedSetOfTheScreen();

private:
    QHash<QString, ManifestRow> _manifest;
    TextureAtlas _sheet;
    TextureAtlas _lowDensitySheet;
};

void PicturesTest::initTestCase()
{
    QString error;
    _manifest = readManifest(&error);
    // Checked before anything else, since every name would otherwise fail as missing from the
    // manifest.
    QVERIFY2(!_manifest.isEmpty(), qPrintable(error));
    QFile xml(assetsDir() + "/atlas/atlas.xml");
    QVERIFY2(xml.open(QIODevice::ReadOnly), qPrintable(xml.fileName() + " not built"));
    QVERIFY(_sheet.parse(xml.readAll(), 1, &error));
    QFile lowXml(assetsDir() + "/1x/atlas/atlas.xml");
    QVERIFY2(lowXml.open(QIODevice::ReadOnly), qPrintable(lowXml.fileName() + " not built"));
    QVERIFY(_lowDensitySheet.parse(lowXml.readAll(), 1, &error));
    // Both sheets are parsed with the same arguments, so these scales must come out of the sheets
    // themselves. everyNameExists() multiplies design sizes by them, and a wrong scale would make
    // every frame there look the wrong size.
    QCOMPARE(_sheet.scale(), 2.0);
    QCOMPARE(_lowDensitySheet.scale(), 1.0);
}

void PicturesTest::everyNameExists_data()
{
    QTest::addColumn<QString>("source");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("where");
    const QList<Wanted> scanned = scanSources();
    // The scan must see the theme's own requests, or it sees nothing.
    QVERIFY(std::any_of(scanned.cbegin(), scanned.cend(),
                        [](const Wanted &w) { return w.name == "bgBtnWord"; }));
    QSet<QString> seen;
    // Scanned requests come before computed ones, so a name found both ways is reported with its
    // file and line. The key includes the source: one name asked for from both "atlas" and
    // "assets" makes two rows, as each is looked up in a different place.
    for (const Wanted &w : scanned + computedNames()) {
        if (seen.contains(w.source + '/' + w.name))
            continue;
        seen.insert(w.source + '/' + w.name);
        QTest::addRow("%s/%s", qPrintable(w.source), qPrintable(w.name))
            << w.source << w.name << w.where;
    }
}

void PicturesTest::everyNameExists()
{
    QFETCH(QString, source);
    QFETCH(QString, name);
    QFETCH(QString, where);
    const QString context = QStringLiteral("%1 \"%2\" asked for at %3").arg(source, name, where);
    // Every name in both packaged sets, each picture at its set's pixels a unit.
    const auto row = _manifest.constFind(name);
    // A failed check returns from the test, so the row is never read through an end iterator
    // below.
    QVERIFY2(row != _manifest.constEnd(), qPrintable(context + ": not in the manifest"));
    if (source == "embed") {
        for (const auto &[scale, prefix] : SETS) {
            const QString path = EmbedAssets::resourcePath(name, scale);
            // The path must lie in the folder of its own set: ":/embed/" at scale 2 and
            // ":/1x/embed/" at scale 1. Without this check, a fallback to the other set would show
            // up only as a size mismatch.
            QVERIFY2(path.startsWith(":/" + prefix + "embed/"), qPrintable(context + ": " + path));
            const QImage picture(path);
            QVERIFY2(!picture.isNull(), qPrintable(context + ": not in " + path));
            QCOMPARE(picture.size(), pixelsOf(row->size, scale));
        }
        return;
    }
    if (source == "atlas") {
        QVERIFY2(row->group == "atlas", qPrintable(context + ": manifest group " + row->group));
        for (const TextureAtlas *sheet : {&_sheet, &_lowDensitySheet}) {
            QVERIFY2(sheet->contains(name), qPrintable(context + ": not in the built sheet at " +
                                                       QString::number(sheet->scale())));
            QCOMPARE(sheet->frame(name).size(), pixelsOf(row->size, sheet->scale()));
        }
    } else {
        // The group is also the folder name, so it is checked before it goes into the path: a
        // picture of group "image" is expected at "image/" in the full set and at "1x/image/" in
        // the smaller one.
        QVERIFY2(row->group == "image" || row->group == "atlascat",
                 qPrintable(context + ": manifest group " + row->group));
        for (const auto &[scale, prefix] : SETS) {
            const QString file =
                QStringLiteral("%1/%2%3/%4.png").arg(assetsDir(), prefix, row->group, name);
            QVERIFY2(QFileInfo::exists(file), qPrintable(context + ": not built at " + file));
            // The reader gets the size without the test having to load the picture. A file it
            // cannot read gives an invalid size, which fails the comparison too.
            QCOMPARE(QImageReader(file).size(), pixelsOf(row->size, scale));
        }
    }
}

// Pairs each stretchable picture with the grid the theme uses for it. The grid lives in the code
// and the slice in the manifest, so a change to one must be made in the other.
void PicturesTest::gridsMatchTheArt_data()
{
    QTest::addColumn<QString>("picture");
    QTest::addColumn<QRectF>("grid");
    QTest::addRow("button") << "button-up-skin" << BaseTheme::buttonGrid();
    QTest::addRow("selected button") << "button-down-skin" << BaseTheme::selectedButtonGrid();
    QTest::addRow("word button") << "bgBtnWord" << BaseTheme::wordButtonGrid();
    QTest::addRow("settings row") << "StListBg" << BaseTheme::settingsListRowGrid();
    QTest::addRow("scroll-bar thumb") << "dot_s" << BaseTheme::scrollBarThumbGrid();
    QTest::addRow("slider track") << "sliderGauge" << BaseTheme::sliderTrackGrid();
}

void PicturesTest::gridsMatchTheArt()
{
    QFETCH(QString, picture);
    QFETCH(QRectF, grid);
    // Without this check, value() would return a default row for an unknown name and the failure
    // would look like a wrong grid.
    QVERIFY2(_manifest.contains(picture), qPrintable(picture));
    QCOMPARE(_manifest.value(picture).slice, grid);
}

void PicturesTest::spinnerFrames()
{
    QFile xml(":/spinner/loading.xml");
    QVERIFY2(xml.open(QIODevice::ReadOnly), "spinner sheet not embedded");
    TextureAtlas spinner;
    QVERIFY(spinner.parse(xml.readAll(), 1));
    const QStringList names = spinner.names();
    // Two frames are the fewest that can show any movement.
    QVERIFY(std::count_if(names.cbegin(), names.cend(),
                          [](const QString &n) { return n.startsWith("loading_"); }) >= 2);
}

void PicturesTest::frameRectangles_data()
{
    QTest::addColumn<QString>("attributes");
    QTest::addColumn<bool>("kept");
    QTest::addRow("plain") << "x=\"4\" y=\"8\" width=\"16\" height=\"32\"" << true;
    // Each number here fits an int by itself; only the sum does not. 2147483647 + 10 passes the
    // int limit, and so does 2147483000 + 2000 in the next row, by 1353.
    QTest::addRow("x overflows with width")
        << "x=\"2147483647\" y=\"0\" width=\"10\" height=\"10\"" << false;
    QTest::addRow("height overflows with y")
        << "x=\"0\" y=\"2147483000\" width=\"10\" height=\"2000\"" << false;
    QTest::addRow("beyond int") << "x=\"0\" y=\"0\" width=\"99999999999\" height=\"1\"" << false;
    QTest::addRow("negative") << "x=\"-5\" y=\"0\" width=\"10\" height=\"10\"" << false;
    QTest::addRow("empty") << "x=\"0\" y=\"0\" width=\"0\" height=\"10\"" << false;
    // A valid floating-point number, but not accepted as a whole number of pixels.
    QTest::addRow("not a number") << "x=\"1e3\" y=\"0\" width=\"10\" height=\"10\"" << false;
}

void PicturesTest::frameRectangles()
{
    QFETCH(QString, attributes);
    QFETCH(bool, kept);
    const QString xml = "<TextureAtlas imagePath=\"a.png\"><SubTexture name=\"f\" " + attributes +
                        "/></TextureAtlas>";
    TextureAtlas sheet;
    // Parsing must succeed even for the bad rows: a bad frame is left out without failing the
    // whole sheet.
    QVERIFY(sheet.parse(xml.toUtf8(), 1));
    QCOMPARE(sheet.contains("f"), kept);
    if (kept)
        QCOMPARE(sheet.frame("f"), QRect(4, 8, 16, 32));
    // A refused frame gives no picture, even from a large sheet.
    sheet.setImage(QImage(64, 64, QImage::Format_ARGB32));
    // The kept frame ends at x 20 and y 40, well inside the 64 x 64 sheet, so its picture can be
    // cut out.
    QCOMPARE(sheet.texture("f").isNull(), !kept);
}

// The rows turn on window width times device pixel ratio against the 640-unit design width. Up to
// one pixel a unit the smaller set is enough, above it the larger is wanted: 405 x 2 = 810 gives
// 2, while 320 x 2 = 640 still gives 1. A ratio of 0 must also end in a usable set.
void PicturesTest::packagedSetOfTheScreen_data()
{
    QTest::addColumn<double>("windowWidth");
    QTest::addColumn<double>("devicePixelRatio");
    QTest::addColumn<qreal>("scale");
    QTest::addRow("desktop window 405 wide") << 405.0 << 1.0 << qreal(1);
    QTest::addRow("one pixel a unit exactly") << 640.0 << 1.0 << qreal(1);
    QTest::addRow("just over one pixel a unit") << 641.0 << 1.0 << qreal(2);
    QTest::addRow("phone 1080 wide") << 1080.0 << 1.0 << qreal(2);
    QTest::addRow("405 wide on a screen of ratio 2") << 405.0 << 2.0 << qreal(2);
    QTest::addRow("320 wide on a screen of ratio 2") << 320.0 << 2.0 << qreal(1);
    QTest::addRow("no ratio reported") << 405.0 << 0.0 << qreal(1);
}

void PicturesTest::packagedSetOfTheScreen()
{
    QFETCH(double, windowWidth);
    QFETCH(double, devicePixelRatio);
    QFETCH(qreal, scale);
    QCOMPARE(AssetManager::packagedScaleFor(windowWidth, devicePixelRatio), scale);
    // The store gets the expected scale, not the computed one, so the folder check stands on its
    // own. Only scale 1 carries the "1x/" prefix, as in SETS.
    const AssetManager store(assetsDir(), scale);
    QCOMPARE(store.packagedScale(), scale);
    QCOMPARE(store.pictureFolder("atlas"), scale == 1 ? QString("1x/atlas") : QString("atlas"));
}

// No window system is needed: QImage and QImageReader work without a QGuiApplication, so the test
// can run on a machine with no display.
QTEST_GUILESS_MAIN(PicturesTest)
#include "tst_pictures.moc"
