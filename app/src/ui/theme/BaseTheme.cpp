/*
 * Holds the app's sizes, fonts, colours and named styles, and hands out the one theme that QML
 * sees. Each constructed theme makes itself the current one, and current() builds a default theme
 * when there is none. initialize() fills the fields in a fixed order, since later steps read what
 * earlier ones set, and then announces the change. Style lookups fall back to a default, so an
 * unknown name still gives a usable look. The font table is static and shared by all themes.
 */
#include "theme/BaseTheme.h"
#include "theme/ThemeLog.h"

#include "appdata/AppSettings.h"
#include "theme/EasingRegistry.h"
#include "theme/PictureProvider.h"
#include "theme/ThemePalette.h"

#include <QDir>
#include <QFont>
#include <QFontDatabase>
#include <QJSEngine>
#include <QLoggingCategory>
#include <QPointer>
#include <QQmlEngine>
#include <QRegularExpression>

namespace {

// The QPointer turns null by itself when the current theme is deleted, which is how current()
// knows to hand out the fallback. The static sits inside a function so that it exists before its
// first use.
QPointer<BaseTheme> &currentTheme()
{
    static QPointer<BaseTheme> theme;
    return theme;
}

QHash<QString, QString> &fontFamilies()
{
    static QHash<QString, QString> families;
    return families;
}

// Families installed on the system, for a build without the embedded fonts.
QString fallbackFamily(const QString &appFontName)
{
    return appFontName == AppSettings::BOLD_FONT ? QStringLiteral("NanumGothic")
                                                 : QStringLiteral("Noto Sans CJK KR");
}

} // namespace

BaseTheme::BaseTheme(QObject *parent) : QObject(parent)
{
    // Runs before a derived constructor's body, so QML can already be given a theme whose sizes
    // are still 0; isComplete tells the two states apart.
    currentTheme() = this;
}

BaseTheme::~BaseTheme() = default;

BaseTheme *BaseTheme::current()
{
    if (currentTheme().isNull()) {
        // Nothing has built a theme yet (tests, previews): a default one.
        static BaseTheme *fallback = nullptr;
        if (!fallback) {
            // Kept for the rest of the run, so the fallback is built and initialised at most once.
            fallback = new BaseTheme(nullptr);
            fallback->initialize();
            fallback->markComplete();
        }
        // The constructor has set this for a new fallback; the line matters when an existing
        // fallback takes over after a later theme was deleted.
        currentTheme() = fallback;
    }
    return currentTheme();
}

BaseTheme *BaseTheme::create(QQmlEngine *, QJSEngine *)
{
    BaseTheme *theme = current();
    // QML would otherwise own the singleton and delete it with the engine, although C++ code still
    // holds it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

bool BaseTheme::registerFonts()
{
    // The outcome is remembered, so the repeated calls from fontFamily() cost little and never add
    // a font twice.
    static bool done = false;
    static bool complete = false;
    if (done)
        return complete;
    done = true;
    const auto files =
        QDir(QStringLiteral(":/fonts")).entryInfoList({"*.ttf", "*.otf", "*.ttc"}, QDir::Files);
    for (const QFileInfo &file : files) {
        const int id = QFontDatabase::addApplicationFont(file.filePath());
        // A font that failed to load has id -1 and so no families; the one check below covers that
        // case too.
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (families.isEmpty()) {
            qCWarning(lcTheme) << "unusable font" << file.filePath();
            continue;
        }
        const QString family = families.first();
        // The family name alone decides the role: "NanumGothic" serves as BOLD_FONT, and a family
        // without "Nanum" in its name as MAIN_FONT. If several files fit one role, the first in
        // directory order wins.
        const QString appName = family.contains(QLatin1String("Nanum"), Qt::CaseInsensitive)
                                    ? AppSettings::BOLD_FONT
                                    : AppSettings::MAIN_FONT;
        if (!fontFamilies().contains(appName))
            fontFamilies().insert(appName, family);
    }
    complete = true;
    for (const QString &name : {AppSettings::MAIN_FONT, AppSettings::BOLD_FONT}) {
        // A role left empty gets a system family, so both names have an entry from here on and
        // only the return value tells of the gap.
        if (!fontFamilies().contains(name)) {
            qCWarning(lcTheme) << "embedded font missing for" << name << "- using system font";
            fontFamilies().insert(name, fallbackFamily(name));
            complete = false;
        }
        // The app's font names work as family names too.
        if (fontFamilies().value(name) != name)
            QFont::insertSubstitution(name, fontFamilies().value(name));
    }
    return complete;
}

QString BaseTheme::fontFamily(const QString &appFontName)
{
    registerFonts();
    // An unknown font name gets the main family. Registration must come first, or the table would
    // be empty and the result with it.
    return fontFamilies().value(appFontName, fontFamilies().value(AppSettings::MAIN_FONT));
}

void BaseTheme::installImageProviders(QQmlEngine *engine, AssetManager *assets)
{
    // The engine takes ownership of the providers. All three are given the same store, which stays
    // the caller's.
    engine->addImageProvider(ATLAS_PROVIDER,
                             new PictureProvider(PictureProvider::Source::Atlas, assets));
    engine->addImageProvider(ASSETS_PROVIDER,
                             new PictureProvider(PictureProvider::Source::Folders, assets));
    engine->addImageProvider(EMBED_PROVIDER,
                             new PictureProvider(PictureProvider::Source::Embedded, assets));
}

QString BaseTheme::atlas(const QString &name)
{
    return QStringLiteral("image://atlas/") + name;
}

QString BaseTheme::spokenText(const QString &label)
{
    // Only a label made of single syllables apart ("확     인", "학 습") is
    // spread; "잘 가" inside a longer text keeps its space.
    static const QRegularExpression SPREAD(
        QStringLiteral("^\\s*[\\x{AC00}-\\x{D7A3}](\\s+[\\x{AC00}-\\x{D7A3}])+\\s*$"));
    QString spoken = label;
    // At least two syllables are needed, each with white space between: "학  습  지" becomes "학습지",
    // while "학습 하기" does not match because two syllables touch.
    if (SPREAD.match(spoken).hasMatch())
        spoken.remove(QRegularExpression(QStringLiteral("\\s")));
    // Trims the ends and shrinks each run of white space to one space, so "학습   하기" is read as "학습
    // 하기".
    return spoken.simplified();
}

QString BaseTheme::asset(const QString &name)
{
    return QStringLiteral("image://assets/") + name;
}

QString BaseTheme::embed(const QString &key)
{
    return QStringLiteral("image://embed/") + key;
}

// Dimensions multiply by the scale, and globals copy font sizes and a gutter from the dimensions,
// so a changed order would leave zeros. The signal comes last so that bindings read finished
// values. The steps are virtual: called from this class's constructor, overrides would not run.
void BaseTheme::initialize()
{
    initializeScale();
    initializeDimensions();
    initializeFonts();
    initializeTextures();
    initializeGlobals();
    initializeStage();
    initializeStyleProviders();
    emit styleChanged();
}

void BaseTheme::markComplete()
{
    // Keeps complete() to one emission for a theme, however often this is called.
    if (_isComplete)
        return;
    _isComplete = true;
    emit complete();
}

void BaseTheme::initializeScale()
{
    // Sizes are design units; the design space already maps to the screen.
    _scale = 1;
}

void BaseTheme::initializeDimensions()
{
    _gridSize = 88 * _scale;
    _gutterSize = 22 * _scale;
    _smallGutterSize = 11 * _scale;
    _controlSize = 58 * _scale;
    _smallControlSize = 22 * _scale;
    _popUpFillSize = 552 * _scale;
    _calloutBackgroundMinSize = 11 * _scale;
    _scrollBarGutterSize = 4 * _scale;
    // Three grid cells and the two gutters between them: 88 * 3 + 22 * 2 = 308 at scale 1.
    _wideControlSize = _gridSize * 3 + _gutterSize * 2;
    // Font sizes are fixed whole numbers and, unlike the lengths above, do not follow _scale.
    _smallFontSize = 18;
    _regularFontSize = 24;
    _captionFontSize = 22;
    _bodyFontSize = 26;
    _noticeFontSize = 28;
    _headingFontSize = 30;
    _alertTitleFontSize = 34;
    _titleFontSize = 38;
    _popUpTitleFontSize = 40;
    // The quiz result's score: the theme's large size.
    _scoreFontSize = 54;
}

void BaseTheme::initializeFonts()
{
    registerFonts();
    _mainFontFamily = fontFamily(AppSettings::MAIN_FONT);
    _boldFontFamily = fontFamily(AppSettings::BOLD_FONT);
}

void BaseTheme::initializeTextures()
{
    // The base theme draws from the asset store through the image providers;
    // AtlasTheme checks its sheet here.
}

void BaseTheme::initializeGlobals()
{
    _defaultTextFormat = makeFormat(AppSettings::MAIN_FONT, _regularFontSize, darkTextColor());
    _headerTitleFormat = makeFormat(AppSettings::BOLD_FONT, _titleFontSize, lightTextColor());
    _headerTitleFormat.horizontalAlignment = Qt::AlignHCenter;
    _headerTitleFormat.verticalAlignment = Qt::AlignVCenter;
    _overlayColor = ThemePalette::OVERLAY;
    _overlayOpacity = 0.8;
    // A copy of the value, so an override that changes the small gutter must do so in
    // initializeDimensions(), before this step.
    _calloutMargin = _smallGutterSize;
    _statusBarInset = AppSettings::isIOS ? 40 : 0;
}

void BaseTheme::initializeStage()
{
    _stageColor = ThemePalette::STAGE;
}

void BaseTheme::initializeStyleProviders()
{
    // Emptied first so that a second initialize() leaves no style behind that is no longer
    // registered.
    _textStyles.clear();
    for (auto &skins : _skins)
        skins.clear();
    registerLabelStyles();
    registerButtonStyles();
}

// This and the colour getters down to toastColor() read the palette directly and do not wait for
// initialize(); the stage and overlay colours are fields set by its steps.
QColor BaseTheme::lightTextColor() const
{
    return ThemePalette::LIGHT_TEXT;
}

QColor BaseTheme::darkTextColor() const
{
    return ThemePalette::DARK_TEXT;
}

QColor BaseTheme::greyTextColor() const
{
    return ThemePalette::GREY_TEXT;
}

QColor BaseTheme::accentColor() const
{
    return ThemePalette::ACCENT;
}

QColor BaseTheme::deepAccentColor() const
{
    return ThemePalette::ACCENT_DEEP;
}

QColor BaseTheme::cardColor() const
{
    return ThemePalette::CARD;
}

QColor BaseTheme::headerShadowColor() const
{
    return ThemePalette::HEADER_SHADOW;
}

QColor BaseTheme::toastColor() const
{
    return ThemePalette::TOAST;
}

TextFormat BaseTheme::makeFormat(const QString &appFontName, int size, const QColor &color)
{
    TextFormat format;
    // The app's own name is kept beside the real family it resolves to, and it alone decides
    // whether the format is bold.
    format.font = appFontName;
    format.family = fontFamily(appFontName);
    format.bold = appFontName == AppSettings::BOLD_FONT;
    format.size = size;
    format.color = color;
    return format;
}

void BaseTheme::registerTextStyle(const QString &name, const TextFormat &format)
{
    // Works on a copy so that the stored style carries its name while the caller's format stays
    // unchanged. Registering a name again replaces the earlier style.
    TextFormat named = format;
    named.styleName = name;
    _textStyles.insert(name, named);
}

void BaseTheme::registerSkin(SkinKind kind, const QString &name, const ButtonSkin &skin)
{
    ButtonSkin named = skin;
    named.styleName = name;
    // An unset pressed colour means the same as the normal label colour, so set the label's colour
    // before registering the skin.
    if (!named.downLabelColor.isValid())
        named.downLabelColor = named.label.color;
    // The enum value is the array index: a new SkinKind needs a larger _skins array.
    _skins[int(kind)].insert(name, named);
}

TextFormat BaseTheme::textStyle(const QString &name) const
{
    return _textStyles.value(name, _defaultTextFormat);
}

ButtonSkin BaseTheme::skinStyle(SkinKind kind, const QString &name) const
{
    const auto &skins = _skins[int(kind)];
    const auto it = skins.constFind(name);
    if (it != skins.constEnd())
        return *it;
    // Default skins do not pass through registerSkin(), so the rule for the pressed label colour
    // is applied here again. The skin is built afresh for each unknown name.
    ButtonSkin skin = defaultSkin(kind);
    if (!skin.downLabelColor.isValid())
        skin.downLabelColor = skin.label.color;
    return skin;
}

ButtonSkin BaseTheme::buttonStyle(const QString &name) const
{
    return skinStyle(SkinKind::Button, name);
}

ButtonSkin BaseTheme::listRowStyle(const QString &name) const
{
    return skinStyle(SkinKind::ListRow, name);
}

ButtonSkin BaseTheme::toggleThumbStyle(const QString &name) const
{
    return skinStyle(SkinKind::ToggleThumb, name);
}

ButtonSkin BaseTheme::toggleTrackStyle(const QString &name) const
{
    return skinStyle(SkinKind::ToggleTrack, name);
}

// Searches all kinds, not buttons alone: a name registered only as a list row gives true, yet
// buttonStyle() returns the default button for it.
bool BaseTheme::hasButtonStyle(const QString &name) const
{
    for (const auto &skins : _skins) {
        if (skins.contains(name))
            return true;
    }
    return false;
}

QEasingCurve BaseTheme::easing(const QString &name) const
{
    return EasingRegistry::easing(name);
}
