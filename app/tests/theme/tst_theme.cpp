/*
 * Checks the theme layer: its curves, loading order, sizes, styles, fonts, picture providers and
 * spoken labels. The data-driven tests take a row from a _data slot; the style and size tests use
 * a theme without a store and build it directly. The loading tests share one temporary folder,
 * filled before the first test: a store reads it, a theme queues its sheet and completes through
 * the event loop, and the test waits for that before it looks at textures. A recording subclass
 * logs the hooks the theme calls, so their order can be compared as a list of words.
 */
#include "appdata/AppSettings.h"
#include "theme/AssetManager.h"
#include "theme/AtlasTheme.h"
#include "theme/CustomTheme.h"
#include "theme/EasingRegistry.h"
#include "theme/EmbedAssets.h"
#include "theme/PictureProvider.h"

#include <QFontDatabase>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickTextureFactory>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtQml/qqmlextensionplugin.h>
#include <QtTest>

// The inline QML in easingInQmlAnimation imports this module. For a statically linked plugin the
// macro refers to the plugin class, so the linker keeps it and the import can be resolved.
Q_IMPORT_QML_PLUGIN(VembrikPlugin)

namespace {

// A theme that writes down what happens to it, in order.
class RecordingTheme : public AtlasTheme
{
public:
    using AtlasTheme::AtlasTheme;
    // Written by the overrides below before they call the base, so a step stands in the list ahead
    // of anything its base version triggers.
    QStringList events;

protected:
    // Logs the report, lets the base act on it, then asks whether the theme is complete. A theme
    // that finishes on a report such as 0.5 leaves an extra entry, which loadingOrder looks for.
    void onAssetProgress(double progress) override
    {
        events << QStringLiteral("progress %1").arg(progress);
        AtlasTheme::onAssetProgress(progress);
        if (progress < 1 && isComplete())
            events << QStringLiteral("complete before 1");
    }
    // Like the other initialize overrides, it logs one word and then calls the base. Without the
    // base call the theme would skip this part of its build and the later checks on its state
    // would not see a real theme.
    void initializeScale() override
    {
        events << "scale";
        AtlasTheme::initializeScale();
    }
    void initializeDimensions() override
    {
        events << "dimensions";
        AtlasTheme::initializeDimensions();
    }
    void initializeFonts() override
    {
        events << "fonts";
        AtlasTheme::initializeFonts();
    }
    void initializeTextures() override
    {
        events << "pictures";
        AtlasTheme::initializeTextures();
    }
    void initializeGlobals() override
    {
        events << "globals";
        AtlasTheme::initializeGlobals();
    }
    void initializeStage() override
    {
        events << "stage";
        AtlasTheme::initializeStage();
    }
    void initializeStyleProviders() override
    {
        events << "styles";
        AtlasTheme::initializeStyleProviders();
    }
};

// QVERIFY returns from the function it stands in, without a value, so helpers that use it have to
// return void. It ends the helper, not the test function that called it.
void writePng(const QString &path, const QSize &size, const QColor &color)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    QVERIFY(image.save(path));
}

// A small install folder: two loose pictures, a sound and a 2 px/unit sheet.
void makeFixture(const QString &root)
{
    // QDir only builds paths here; mkpath creates the folders, which must exist before
    // QImage::save or QFile::open can write into them.
    QDir dir(root);
    QVERIFY(dir.mkpath("image") && dir.mkpath("sound") && dir.mkpath("atlas"));
    // The pixel sizes are twice the design sizes the tests expect: 154 px at 2 px a unit is 77
    // units, and the 72 px check mark below is 36.
    writePng(dir.filePath("image/bgBtnWord.png"), {154, 154}, Qt::darkCyan);
    writePng(dir.filePath("image/smallCheck.png"), {72, 72}, Qt::green);
    QFile sound(dir.filePath("sound/click.wav"));
    QVERIFY(sound.open(QIODevice::WriteOnly));
    // Four bytes are enough: loadingOrder asks only that the stored sound is not empty, and
    // nothing plays it.
    sound.write("RIFF");
    // Closing flushes the bytes to disk before a store reads the folder.
    sound.close();

    QImage sheet(128, 64, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised pixels, so the parts no frame covers must be cleared first.
    sheet.fill(Qt::transparent);
    QPainter painter(&sheet);
    painter.fillRect(0, 0, 24, 24, Qt::red);    // dot_n
    painter.fillRect(24, 0, 24, 24, Qt::blue);  // dot_s
    painter.fillRect(0, 24, 120, 40, Qt::gray); // button-up-skin
    // Painting has to end before the sheet is saved, so that the painter has let go of the image.
    painter.end();
    QVERIFY(sheet.save(dir.filePath("atlas/atlas.png")));
    // Not closed by hand: the QFile closes itself, and so flushes, when the function returns,
    // before any test opens the folder.
    QFile xml(dir.filePath("atlas/atlas.xml"));
    QVERIFY(xml.open(QIODevice::WriteOnly));
    // Frame positions are in pixels and match the rectangles painted above. With scale 2 the 120 x
    // 40 button frame measures 60 x 20 units, the size pictureProviders expects. Moving a
    // rectangle means changing both places.
    xml.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<TextureAtlas imagePath="atlas.png" scale="2">
  <SubTexture name="dot_n" x="0" y="0" width="24" height="24"/>
  <SubTexture name="dot_s" x="24" y="0" width="24" height="24"/>
  <SubTexture name="button-up-skin" x="0" y="24" width="120" height="40"/>
</TextureAtlas>
)");
}

} // namespace

// Qt Test runs the private slots as tests in the order declared. A slot ending in _data is not a
// test itself: it fills the table for the slot of the same name, which then runs once for each
// row.
class ThemeTest : public QObject
{
    Q_OBJECT

private slots:
    // A name Qt Test knows: it runs once, before the first test, and a failure here keeps the
    // tests from running.
    void initTestCase();
    void easing_data();
    void easing();
    void easingInQmlAnimation();
    void basePath_data();
    void basePath();
    void loadingOrder();
    void dimensions_data();
    void dimensions();
    void textStyles_data();
    void textStyles();
    void buttonStyles_data();
    void buttonStyles();
    void pictureProviders();
    void picturesAtTheirShownSize_data();
    void picturesAtTheirShownSize();
    void dispose();
    void embeddedPictures();
    void fonts();
    void spokenText_data();
    void spokenText();

private:
    // Returns a theme that is still loading, so the caller must wait for it. The theme is given
    // the store's address: callers declare the store first, so that it is destroyed after the
    // theme.
    std::unique_ptr<RecordingTheme> loadFixtureTheme(AssetManager &store);

    // Filled once by initTestCase and shared by the tests that load the fixture. QTemporaryDir
    // deletes the folder when the test object is destroyed.
    QTemporaryDir _dir;
};

void ThemeTest::initTestCase()
{
    QVERIFY(_dir.isValid());
    makeFixture(_dir.path());
    // The only set-up the easing tests get: after this line they look the curve up in
    // EasingRegistry by name.
    new CustomTheme(this);
}

// The tolerance also picks the kind of comparison in easing(): 0 for an exact end point, 1e-4 for
// a sample rounded to four places, anything else for a plain distance. A new row with 1e-4 is
// therefore rounded, not measured.
void ThemeTest::easing_data()
{
    QTest::addColumn<double>("t");
    QTest::addColumn<double>("expected");
    QTest::addColumn<double>("tolerance");
    QTest::addRow("start") << 0.0 << 0.0 << 0.0;
    QTest::addRow("0.05") << 0.05 << 0.3275 << 1e-4;
    QTest::addRow("0.1") << 0.1 << 0.5955 << 1e-4;
    // The curve passes its target: it reaches 1 at a quarter of the time, swings to about 1.053,
    // returns to 1 at three quarters, dips to about 0.998 and ends at 1. A clamp to the range 0 to
    // 1 would break the peak rows.
    QTest::addRow("passes 1 at 0.25") << 0.25 << 1.0 << 1e-12;
    QTest::addRow("peak near 0.367") << 0.367 << 1.053 << 5e-4;
    QTest::addRow("0.5") << 0.5 << 1.0313 << 1e-4;
    QTest::addRow("back at 1 at 0.75") << 0.75 << 1.0 << 1e-12;
    QTest::addRow("dip near 0.867") << 0.867 << 0.998 << 5e-4;
    QTest::addRow("end") << 1.0 << 1.0 << 0.0;
}

void ThemeTest::easing()
{
    QFETCH(double, t);
    QFETCH(double, expected);
    QFETCH(double, tolerance);
    // The registry is asked once through the constant and once through the spelled-out name, so
    // both have to lead to the curve.
    QVERIFY(EasingRegistry::contains(CustomTheme::EASE_OUT_ELASTIC));
    const QEasingCurve curve = EasingRegistry::easing(QStringLiteral("custom_easeOutElastic"));
    QCOMPARE(curve.type(), QEasingCurve::Custom);
    const double value = curve.valueForProgress(t);
    // Comparing doubles with == works here because the tolerance is a marker copied from the row,
    // never computed. QCOMPARE on doubles is relative, so the row that expects 0 accepts nothing
    // but 0.
    if (tolerance == 0)
        QCOMPARE(value, expected);
    else if (tolerance == 1e-4) // a sample value, given to four places
        QCOMPARE(std::round(value * 1e4) / 1e4, expected);
    else
        QVERIFY2(std::abs(value - expected) <= tolerance,
                 qPrintable(QString::number(value, 'f', 6)));
    // Ties the registered curve to the static function, so the two cannot drift apart.
    QCOMPARE(CustomTheme::easeOutElastic(t), value);
}

void ThemeTest::easingInQmlAnimation()
{
    QQmlEngine engine;
    // Lets the engine find the module's files in the compiled-in resources. It must come before
    // setData, which resolves the imports.
    engine.addImportPath(QStringLiteral("qrc:/"));
    QQmlComponent component(&engine);
    // An id cannot be reached from C++, so the alias on the root item exposes the animation as a
    // property. The empty URL will do because the text refers to no file by a relative path.
    component.setData("import QtQuick\nimport Vembrik\n"
                      "Item { property alias slide: slide\n"
                      "  PopUpSlideIn { id: slide } }",
                      QUrl());
    // create() returns null when the QML does not compile, and the next line then prints why. The
    // root is declared after the engine and so is destroyed before it.
    std::unique_ptr<QObject> root(component.create());
    QVERIFY2(root, qPrintable(component.errorString()));
    // Borrowed: the animation lives inside the root object and goes with it.
    auto *slide = root->property("slide").value<QObject *>();
    QVERIFY(slide);
    QCOMPARE(slide->property("duration").toInt(), 500);
    const auto curve = slide->property("easing").value<QEasingCurve>();
    QCOMPARE(curve.type(), QEasingCurve::Custom);
    // Half a unit in the fourth decimal place, the precision to which 0.3275 is given: values from
    // 0.32745 to 0.32755 pass.
    QVERIFY(std::abs(curve.valueForProgress(0.05) - 0.3275) < 5e-5);
    QCOMPARE(curve.valueForProgress(0.5), 1.03125);
}

void ThemeTest::basePath_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");
    QTest::addRow("no slash") << "atlas"
                              << "atlas/";
    QTest::addRow("slash kept single") << "atlas/"
                                       << "atlas/";
    QTest::addRow("nested") << "res/atlas"
                            << "res/atlas/";
}

void ThemeTest::basePath()
{
    QFETCH(QString, path);
    QFETCH(QString, expected);
    QCOMPARE(AtlasTheme::withTrailingSlash(path), expected);
    // The theme loads its sheet from either spelling.
    AssetManager store(_dir.path());
    // The fixture has no res folder, so the nested row tests only the string rule above and loads
    // its theme from plain "atlas". The other rows load with their own spelling.
    auto theme = std::make_unique<AtlasTheme>(path.startsWith("res/") ? "atlas" : path, &store);
    // Adding a slash to a path that has one changes nothing, so the two are equal only if the
    // theme's stored path already ends in a slash.
    QCOMPARE(theme->assetsBasePath(), AtlasTheme::withTrailingSlash(theme->assetsBasePath()));
    // Loading needs the event loop. QTRY_VERIFY keeps it running and repeats the check until it
    // holds or the time runs out.
    QTRY_VERIFY(theme->isComplete());
    QVERIFY(theme->atlas());
}

// Queues the folders before the theme exists. Callers never start the queue themselves: they rely
// on the theme to add its sheet and set the loading going.
std::unique_ptr<RecordingTheme> ThemeTest::loadFixtureTheme(AssetManager &store)
{
    store.enqueue("image");
    store.enqueue("atlascat"); // absent in the fixture: logged, loading goes on
    store.enqueue("sound");
    return std::make_unique<RecordingTheme>("atlas", &store);
}

void ThemeTest::loadingOrder()
{
    // The factor is written out here because the next lines check it. Tests that leave it out
    // still expect 2 px a unit, for instance 72 px shown as 36.
    AssetManager store(_dir.path(), 2);
    auto theme = loadFixtureTheme(store);
    QCOMPARE(store.scaleFactor(), 2.0); // restored after queueing the sheet
    // Connecting the spy after the theme is built loses no signal, because completion comes only
    // once the event loop runs.
    QSignalSpy completed(theme.get(), &BaseTheme::complete);
    QVERIFY(theme->events.isEmpty()); // nothing loads synchronously
    QVERIFY(completed.wait(5000));
    // Leaves time for a wrongly repeated signal to arrive before the count is taken.
    QTest::qWait(20);
    QCOMPARE(completed.count(), 1);

    const QStringList steps = {"scale",   "dimensions", "fonts", "pictures",
                               "globals", "stage",      "styles"};
    const QStringList &events = theme->events;
    // Matches a whole entry, so "progress 0.1" does not count. The result is -1 if loading never
    // reported 1, and 0 if that was the first report; both fail the next check, which wants at
    // least one partial report before it.
    const int last = events.indexOf("progress 1");
    QVERIFY2(last > 0, qPrintable(events.join(", ")));
    // Several reports below 1 came first and did nothing.
    for (int i = 0; i < last; ++i)
        QVERIFY2(events[i].startsWith("progress 0."), qPrintable(events.join(", ")));
    // Compares the whole rest of the list, so a step that is missing, repeated, out of order or
    // followed by another progress report fails.
    QCOMPARE(events.mid(last + 1), steps);
    QVERIFY(!events.contains("complete before 1"));

    QVERIFY(theme->isComplete());
    QCOMPARE(theme->stageColor(), QColor(Qt::white));
    QCOMPARE(theme->scale(), 1.0);

    // The sheet keeps its 2 px a unit; loose pictures have the store's factor.
    QVERIFY(theme->atlas());
    // The frame is 24 px wide and the sheet says 2 px a unit, hence 12. The loose picture's 154 px
    // are divided by the store's factor, hence 77.
    QCOMPARE(store.getTexture("dot_n").deviceIndependentSize(), QSizeF(12, 12));
    QCOMPARE(store.getTexture("bgBtnWord").deviceIndependentSize(), QSizeF(77, 77));
    QVERIFY(!store.getSound("click").isEmpty());
    // The fixture sheet lacks most look pictures; the theme says which.
    QVERIFY(theme->missingPictures().contains("StListBg"));
    // One name from the sheet and one from the image folder: a picture found in either source must
    // not be reported as missing.
    QVERIFY(!theme->missingPictures().contains("dot_s"));
    QVERIFY(!theme->missingPictures().contains("smallCheck"));
}

void ThemeTest::dimensions_data()
{
    QTest::addColumn<QString>("property");
    QTest::addColumn<double>("expected");
    // The names are the theme's property names, since dimensions() reads them through the
    // meta-object. Adding a size to the test takes only a row here.
    const QList<QPair<const char *, double>> rows = {{"scale", 1},
                                                     {"gridSize", 88},
                                                     {"gutterSize", 22},
                                                     {"smallGutterSize", 11},
                                                     {"controlSize", 58},
                                                     {"smallControlSize", 22},
                                                     {"popUpFillSize", 552},
                                                     {"calloutBackgroundMinSize", 11},
                                                     {"scrollBarGutterSize", 4},
                                                     {"wideControlSize", 308},
                                                     {"calloutMargin", 11},
                                                     {"smallFontSize", 18},
                                                     {"regularFontSize", 24},
                                                     {"captionFontSize", 22},
                                                     {"bodyFontSize", 26},
                                                     {"noticeFontSize", 28},
                                                     {"headingFontSize", 30},
                                                     {"alertTitleFontSize", 34},
                                                     {"titleFontSize", 38},
                                                     {"popUpTitleFontSize", 40},
                                                     {"scoreFontSize", 54},
                                                     {"overlayOpacity", 0.8}};
    // The name is passed as an argument because addRow treats its first parameter as a printf
    // format.
    for (const auto &row : rows)
        QTest::addRow("%s", row.first) << QString::fromLatin1(row.first) << row.second;
}

void ThemeTest::dimensions()
{
    QFETCH(QString, property);
    QFETCH(double, expected);
    // With no store there is nothing to wait for: initialize() is called directly and the values
    // can be read on the next line.
    BaseTheme theme(nullptr);
    theme.initialize();
    // An unknown property reads as an invalid QVariant, which converts to 0. No row expects 0, so
    // a misspelt name fails instead of passing unnoticed.
    QCOMPARE(theme.property(property.toLatin1()).toDouble(), expected);
}

void ThemeTest::textStyles_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("light");
    QTest::addColumn<double>("shift");
    QTest::addColumn<bool>("wrap");
    QTest::addColumn<double>("leading");
    QTest::addColumn<int>("align");
    QTest::addColumn<bool>("known");
    const int left = Qt::AlignLeft;
    // The one expected value that depends on the platform: the shift is 3 on iOS and 7 elsewhere.
    // The "list pron" row expects 3 on both.
    const double pronShift = AppSettings::isIOS ? 3 : 7;
    QTest::addRow("list title") << "listTitleLabelFormat" << 44 << false << 8.0 << false << 0.0
                                << left << true;
    QTest::addRow("title") << "titleLabelFormat" << 60 << false << 8.0 << false << 0.0 << left
                           << true;
    QTest::addRow("mid title") << "midTitleLabelFormat" << 32 << false << 0.0 << false << 0.0
                               << left << true;
    QTest::addRow("pron") << "pronLabelFormat" << 30 << false << pronShift << false << 0.0 << left
                          << true;
    QTest::addRow("trans") << "transLabelFormat" << 32 << false << 0.0 << true << 15.0 << left
                           << true;
    QTest::addRow("list pron") << "listPronLabelFormat" << 28 << false << 3.0 << false << 0.0
                               << left << true;
    QTest::addRow("list trans") << "listTransLabelFormat" << 30 << false << 0.0 << false << 15.0
                                << int(Qt::AlignRight) << true;
    QTest::addRow("lesson list") << "lessonListLabelFormat" << 26 << false << 0.0 << false << 15.0
                                 << int(Qt::AlignHCenter) << true;
    QTest::addRow("contents") << "contentsLabelFormat" << 30 << false << 0.0 << true << 15.0 << left
                              << true;
    QTest::addRow("quiz") << "quizLabelFormat" << 44 << false << 6.0 << true << 0.0
                          << int(Qt::AlignHCenter) << true;
    QTest::addRow("quiz trans") << "quizTransLabelFormat" << 40 << false << 0.0 << true << 20.0
                                << left << true;
    // The last three rows pin the fallback: a longer name, a different case and a button's style
    // name are no text styles, and they get the default format of size 24.
    QTest::addRow("unknown name") << "titleLabelFormat2" << 24 << false << 0.0 << false << 0.0
                                  << left << false;
    QTest::addRow("wrong case") << "TitleLabelFormat" << 24 << false << 0.0 << false << 0.0 << left
                                << false;
    QTest::addRow("button name") << "word-button" << 24 << false << 0.0 << false << 0.0 << left
                                 << false;
}

void ThemeTest::textStyles()
{
    QFETCH(QString, name);
    QFETCH(int, size);
    QFETCH(bool, light);
    QFETCH(double, shift);
    QFETCH(bool, wrap);
    QFETCH(double, leading);
    QFETCH(int, align);
    QFETCH(bool, known);
    BaseTheme theme(nullptr);
    theme.initialize();
    const TextFormat format = theme.textStyle(name);
    QCOMPARE(theme.hasTextStyle(name), known);
    // The returned format carries its own name only when the look-up found one; an empty name
    // marks the fallback.
    QCOMPARE(format.styleName, known ? name : QString());
    QCOMPARE(format.font, AppSettings::MAIN_FONT);
    QCOMPARE(format.size, size);
    // The light flag decides both colour checks: true asks for the theme's light text colour,
    // false for any other colour.
    QCOMPARE(format.color, light ? theme.lightTextColor() : format.color);
    if (!light)
        QVERIFY(format.color != theme.lightTextColor());
    QCOMPARE(format.baselineShift, shift);
    QCOMPARE(format.wordWrap, wrap);
    QCOMPARE(format.leading, leading);
    QCOMPARE(format.horizontalAlignment, align);
    if (!known)
        QCOMPARE(format, theme.defaultTextFormat());
}

// A row lists only the properties that matter to it; buttonStyles() walks that map and leaves the
// skin's other properties unchecked.
void ThemeTest::buttonStyles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QVariantMap>("expected");
    // What an unknown button name falls back to. Two rows below share it, and its empty styleName
    // tells the fallback from a named style.
    const QVariantMap defaultButton = {
        {"styleName", ""},  {"upSkin", "image://atlas/button-up-skin"},
        {"paddingTop", 11}, {"paddingLeft", 22},
        {"minWidth", 58},   {"minTouchHeight", 88}};
    // The grid keeps 20 units free on each side of the 77-unit picture: 20 + 37 + 20 = 77. A
    // picture of another size needs another grid.
    QTest::addRow("word") << "button"
                          << "word-button"
                          << QVariantMap{{"upSkin", "image://assets/bgBtnWord"},
                                         {"skinGrid", QRectF(20, 20, 37, 37)},
                                         {"downScale", 0.98},
                                         {"labelOffsetY", -2},
                                         {"paddingTop", 0},
                                         {"paddingLeft", 11},
                                         {"paddingRight", 11}};
    QTest::addRow("dialog") << "button"
                            << "dialog-button"
                            << QVariantMap{{"upSkin", "image://atlas/button-down-skin"},
                                           {"minWidth", 58},
                                           {"minHeight", 58},
                                           {"paddingTop", 11},
                                           {"paddingLeft", 22}};
    QTest::addRow("icon") << "button"
                          << "icon-button"
                          << QVariantMap{{"icon", "image://atlas/btnBack"},
                                         {"upSkin", ""},
                                         {"minTouchHeight", 110}};
    QTest::addRow("play all") << "button"
                              << "playall-button"
                              << QVariantMap{{"icon", "image://atlas/btnBack2_n"},
                                             {"labelHeight", 55}};
    QTest::addRow("unknown button") << "button"
                                    << "wordbutton" << defaultButton;
    // Style names belong to their kind: a list row's name is unknown to buttons and gets the
    // default button, though listRowStyle knows it in the next row.
    QTest::addRow("row name on a button") << "button"
                                          << "customItemRendererType0" << defaultButton;
    QTest::addRow("settings row") << "listRow"
                                  << "customItemRendererType0"
                                  << QVariantMap{{"upSkin", "image://atlas/StListBg"},
                                                 {"skinGrid", QRectF(0, 0, 1, 80)},
                                                 {"fixedWidth", 640},
                                                 {"fixedHeight", 94},
                                                 {"paddingTop", 18},
                                                 {"paddingLeft", 20},
                                                 {"paddingRight", 24},
                                                 {"gap", 15},
                                                 {"minTouchHeight", 88},
                                                 {"accessoryAtEdge", true}};
    // The empty styleName shows that this name has no style of its own and lands on the default
    // row, unlike the name ending in 0 above.
    QTest::addRow("default row") << "listRow"
                                 << "customItemRendererType1"
                                 << QVariantMap{{"styleName", ""},
                                                {"selectedIcon", "image://assets/smallCheck"},
                                                {"paddingTop", 8},
                                                {"paddingLeft", 32},
                                                {"paddingRight", 24},
                                                {"gap", 20},
                                                {"minHeight", 88}};
    QTest::addRow("custom thumb") << "thumb"
                                  << "customChildNamThumb"
                                  << QVariantMap{{"upSkin", "image://atlas/btnToggleSmodeGray"},
                                                 {"downSkin", "image://atlas/btnToggleSmode"},
                                                 {"hasLabel", false}};
    QTest::addRow("thumb spelt 'Name'") << "thumb"
                                        << "customChildNameThumb"
                                        << QVariantMap{{"styleName", ""},
                                                       {"upSkin", "image://atlas/btnToggleSmode"},
                                                       {"keepsOwnSize", true}};
    QTest::addRow("custom track") << "track"
                                  << "customChildNameOnTrack"
                                  << QVariantMap{{"upSkin", "image://atlas/bgToggleSmodeGray"},
                                                 {"hasLabel", false}};
    // An empty name is a valid request and gives the default track.
    QTest::addRow("default track")
        << "track"
        << ""
        << QVariantMap{
               {"upSkin", "image://atlas/bgToggleSmode"}, {"paddingLeft", 5}, {"paddingRight", 5}};
}

void ThemeTest::buttonStyles()
{
    QFETCH(QString, kind);
    QFETCH(QString, name);
    QFETCH(QVariantMap, expected);
    BaseTheme theme(nullptr);
    theme.initialize();
    ButtonSkin skin;
    // The kind chooses the look-up. The last branch takes whatever is left, so a new kind needs
    // its own branch or it would be tested as a track.
    if (kind == "button")
        skin = theme.buttonStyle(name);
    else if (kind == "listRow")
        skin = theme.listRowStyle(name);
    else if (kind == "thumb")
        skin = theme.toggleThumbStyle(name);
    else
        skin = theme.toggleTrackStyle(name);
    // The skin is a value type, not a QObject, so its properties are read through its static
    // meta-object and readOnGadget.
    const QMetaObject &meta = ButtonSkin::staticMetaObject;
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // indexOfProperty gives -1 for an unknown name and property() then returns an invalid one,
        // so a misspelt key in a row is reported by name on the next line.
        const QMetaProperty property = meta.property(meta.indexOfProperty(it.key().toLatin1()));
        QVERIFY2(property.isValid(), qPrintable(it.key()));
        const QVariant actual = property.readOnGadget(&skin);
        // Ints and doubles are compared as doubles, so a row may say 11 for a property that holds
        // 11.0. qFuzzyCompare is relative and of no use around 0, so 1 is added to both sides: an
        // expected padding of 0 is compared as 1 with 1.
        if (it->typeId() == QMetaType::Double || it->typeId() == QMetaType::Int)
            QVERIFY2(qFuzzyCompare(actual.toDouble() + 1, it->toDouble() + 1),
                     qPrintable(it.key() + ": " + actual.toString()));
        else
            QVERIFY2(actual == *it || actual.toString() == it->toString(),
                     qPrintable(it.key() + ": " + actual.toString()));
    }
}

void ThemeTest::pictureProviders()
{
    AssetManager store(_dir.path());
    auto theme = loadFixtureTheme(store);
    QTRY_VERIFY(theme->isComplete());

    PictureProvider atlas(PictureProvider::Source::Atlas, &store);
    PictureProvider folders(PictureProvider::Source::Folders, &store);
    QSize size;
    // requestTexture hands over a new factory that the caller owns, hence the unique_ptr. The
    // empty size asks for the picture as it is, and the size variable receives the design size.
    std::unique_ptr<QQuickTextureFactory> frame(atlas.requestTexture("button-up-skin", &size, {}));
    QVERIFY(frame);
    // Design size for the scene, every pixel in the texture.
    QCOMPARE(size, QSize(60, 20));
    QCOMPARE(frame->textureSize(), QSize(60, 20));
    QCOMPARE(frame->image().size(), QSize(120, 40));
    // The middle of the 120 x 40 frame; a frame cut from the wrong place in the sheet would show
    // another colour or none.
    QCOMPARE(frame->image().pixelColor(60, 20), QColor(Qt::gray));

    std::unique_ptr<QQuickTextureFactory> loose(folders.requestTexture("smallCheck", &size, {}));
    QVERIFY(loose);
    QCOMPARE(size, QSize(36, 36));

    // Each provider serves its own source only; unknown names fail to load.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no picture named.*dot_s"));
    QVERIFY(!folders.requestTexture("dot_s", &size, {}));
    // ignoreMessage must stand before the call it is meant for. It keeps the expected warning out
    // of the log and fails the test if the warning never comes, so the message is checked as well
    // as the null result.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no picture named.*smallCheck"));
    QVERIFY(!atlas.requestTexture("smallCheck", &size, {}));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("no picture named.*dot_x"));
    QVERIFY(!atlas.requestTexture("dot_x", &size, {}));
}

// A picture asked for at the pixels it covers is scaled to them; one without a
// transparent pixel comes opaque, so the scene draws it without blending.
void ThemeTest::picturesAtTheirShownSize_data()
{
    // The colour painted over the left half of the picture; the right half stays dark cyan in all
    // three rows.
    QTest::addColumn<QColor>("left");
    QTest::addColumn<bool>("opaque");
    QTest::addRow("solid") << QColor(Qt::darkCyan) << true;
    QTest::addRow("part clear") << QColor(Qt::transparent) << false;
    QTest::addRow("part translucent") << QColor(0, 0, 255, 128) << false;
}

void ThemeTest::picturesAtTheirShownSize()
{
    QFETCH(QColor, left);
    QFETCH(bool, opaque);
    QTemporaryDir dir;
    QVERIFY(dir.isValid() && QDir(dir.path()).mkpath("image"));
    QImage image(200, 100, QImage::Format_ARGB32);
    image.fill(Qt::darkCyan);
    QPainter painter(&image);
    // Source mode replaces pixels instead of blending. With the default mode a transparent fill
    // would change nothing, and the "part clear" picture would stay opaque.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.fillRect(0, 0, 100, 100, left);
    painter.end();
    QVERIFY(image.save(dir.filePath("image/picture.png")));

    AssetManager store(dir.path());
    store.enqueue("image");
    bool loaded = false;
    // No theme is involved here, so the test starts the queue itself. The callback may run several
    // times; the flag turns true on the report that reaches 1.
    store.loadQueue([&](double progress) { loaded = progress >= 1; }, this);
    QTRY_VERIFY(loaded);

    PictureProvider folders(PictureProvider::Source::Folders, &store);
    QSize size;
    std::unique_ptr<QQuickTextureFactory> shown(
        folders.requestTexture("picture", &size, QSize(50, 25)));
    QVERIFY(shown);
    QCOMPARE(size, QSize(50, 25));
    QCOMPARE(shown->image().size(), QSize(50, 25));
    // A scaled picture keeps an alpha channel only if it needs one, so the solid row must come
    // back without it.
    QCOMPARE(!shown->image().hasAlphaChannel(), opaque);
    // At 50 px wide the halves meet at x = 25. The samples at 40 and 10 both lie 15 px from that
    // seam, where smoothing from scaling does not mix the two colours.
    QCOMPARE(shown->image().pixelColor(40, 12), QColor(Qt::darkCyan));
    QCOMPARE(shown->image().pixelColor(10, 12).alpha(), left.alpha());

    // Asked for nothing in particular, the picture is served as it is, at
    // 2 px a unit.
    std::unique_ptr<QQuickTextureFactory> natural(folders.requestTexture("picture", &size, {}));
    QVERIFY(natural);
    QCOMPARE(size, QSize(100, 50));
    QCOMPARE(natural->image().size(), QSize(200, 100));
    // Holds for the solid row too: the unscaled picture keeps the format it was loaded in, and
    // only the request with a size drops the alpha channel.
    QVERIFY(natural->image().hasAlphaChannel());
}

void ThemeTest::dispose()
{
    AssetManager store(_dir.path());
    auto theme = loadFixtureTheme(store);
    QTRY_VERIFY(theme->isComplete());
    // Shows that the sheet was there, so the checks after dispose() prove a removal and not a
    // sheet that never loaded.
    QVERIFY(store.getTextureAtlas("atlas"));
    theme->dispose();
    // The theme must drop its own pointer as well, since the atlas it pointed to is gone from the
    // store.
    QVERIFY(!theme->atlas());
    QVERIFY(!store.getTextureAtlas("atlas"));
    QVERIFY(!store.hasTexture("dot_n"));
    QVERIFY(!store.hasTexture("atlas"));
    QVERIFY(store.hasTexture("smallCheck")); // the folders stay
}

void ThemeTest::embeddedPictures()
{
    for (const QString &key :
         {EmbedAssets::BACKGROUND, EmbedAssets::LOGO_CENTER, EmbedAssets::LOGO_PLENDIX}) {
        // The image stays with EmbedAssets and must not be deleted here. The second call has to
        // return the same pointer, which shows that the picture is decoded once and kept.
        const QImage *first = EmbedAssets::getTexture(key);
        QVERIFY2(first && !first->isNull(), qPrintable(key));
        QCOMPARE(EmbedAssets::getTexture(key), first);
    }
    // An unknown key gives null, so callers can test the result.
    QVERIFY(!EmbedAssets::getTexture("LOGO"));
}

void ThemeTest::fonts()
{
    // Registration comes first: the family list on the next line is a copy and would not show
    // fonts added later.
    QVERIFY2(BaseTheme::registerFonts(), "embedded fonts missing from :/fonts");
    const QStringList families = QFontDatabase::families();
    for (const QString &name : {AppSettings::MAIN_FONT, AppSettings::BOLD_FONT}) {
        const QString family = BaseTheme::fontFamily(name);
        QVERIFY2(families.contains(family), qPrintable(name + " -> " + family));
        // The app's font name works as a family name too.
        QFont font(name);
        font.setPixelSize(24);
        // QFontInfo tells which family was really matched, whereas QFont would only repeat the
        // name it was given.
        QCOMPARE(QFontInfo(font).family(), family);
    }
    // Catches both names falling back to one family, which the checks in the loop would let
    // through.
    QVERIFY(BaseTheme::fontFamily(AppSettings::MAIN_FONT) !=
            BaseTheme::fontFamily(AppSettings::BOLD_FONT));
}

// Spaces go only where the whole label is single syllables set apart, as in the first four rows. A
// text with a longer word keeps its spaces, even between single syllables, and so does one with
// digits or Latin letters. Spaces at the ends are dropped.
void ThemeTest::spokenText_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("spoken");
    QTest::addRow("five spaces") << QStringLiteral("확     인") << QStringLiteral("확인");
    QTest::addRow("two spaces") << QStringLiteral("취  소") << QStringLiteral("취소");
    QTest::addRow("one space") << QStringLiteral("학 습") << QStringLiteral("학습");
    QTest::addRow("three syllables") << QStringLiteral("세 글 자") << QStringLiteral("세글자");
    QTest::addRow("words stay apart") << QStringLiteral("먼저 학습을 완료해주세요.")
                                      << QStringLiteral("먼저 학습을 완료해주세요.");
    QTest::addRow("syllables apart in a text")
        << QStringLiteral("안녕히 가세요, 잘 가") << QStringLiteral("안녕히 가세요, 잘 가");
    QTest::addRow("number before a syllable")
        << QStringLiteral("1일 뒤 복습") << QStringLiteral("1일 뒤 복습");
    QTest::addRow("latin stays") << QStringLiteral("My List") << QStringLiteral("My List");
    QTest::addRow("number and syllable")
        << QStringLiteral("세트 1, 복습 2일 남음") << QStringLiteral("세트 1, 복습 2일 남음");
    QTest::addRow("outer spaces") << QStringLiteral("  재시도 ") << QStringLiteral("재시도");
    QTest::addRow("empty") << QString() << QString();
}

void ThemeTest::spokenText()
{
    QFETCH(QString, label);
    QFETCH(QString, spoken);
    QCOMPARE(BaseTheme::spokenText(label), spoken);
}

// Creates the application object that fonts and images need, then runs the slots. The moc output
// is included below because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(ThemeTest)
#include "tst_theme.moc"
