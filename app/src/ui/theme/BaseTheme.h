#pragma once

#include "theme/ButtonSkin.h"
#include "theme/TextFormat.h"

#include <QColor>
#include <QEasingCurve>
#include <QHash>
#include <QObject>
#include <QRectF>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;
class AssetManager;

// Dimensions, fonts, palette and the named control styles of the app. Reached
// from QML as the singleton Theme. Styles are looked up by name only; a name
// no style knows gives the default look of its kind.
class BaseTheme : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

    Q_PROPERTY(bool isComplete READ isComplete NOTIFY complete)
    Q_PROPERTY(qreal scale READ scale NOTIFY styleChanged)
    // Dimensions, in design units.
    Q_PROPERTY(qreal gridSize READ gridSize NOTIFY styleChanged)
    Q_PROPERTY(qreal gutterSize READ gutterSize NOTIFY styleChanged)
    Q_PROPERTY(qreal smallGutterSize READ smallGutterSize NOTIFY styleChanged)
    Q_PROPERTY(qreal controlSize READ controlSize NOTIFY styleChanged)
    Q_PROPERTY(qreal smallControlSize READ smallControlSize NOTIFY styleChanged)
    Q_PROPERTY(qreal popUpFillSize READ popUpFillSize NOTIFY styleChanged)
    Q_PROPERTY(qreal calloutBackgroundMinSize READ calloutBackgroundMinSize NOTIFY styleChanged)
    Q_PROPERTY(qreal scrollBarGutterSize READ scrollBarGutterSize NOTIFY styleChanged)
    Q_PROPERTY(qreal wideControlSize READ wideControlSize NOTIFY styleChanged)
    Q_PROPERTY(qreal calloutMargin READ calloutMargin NOTIFY styleChanged)
    // Font sizes.
    Q_PROPERTY(int smallFontSize READ smallFontSize NOTIFY styleChanged)
    Q_PROPERTY(int regularFontSize READ regularFontSize NOTIFY styleChanged)
    Q_PROPERTY(int captionFontSize READ captionFontSize NOTIFY styleChanged)
    Q_PROPERTY(int bodyFontSize READ bodyFontSize NOTIFY styleChanged)
    Q_PROPERTY(int noticeFontSize READ noticeFontSize NOTIFY styleChanged)
    Q_PROPERTY(int headingFontSize READ headingFontSize NOTIFY styleChanged)
    Q_PROPERTY(int alertTitleFontSize READ alertTitleFontSize NOTIFY styleChanged)
    Q_PROPERTY(int titleFontSize READ titleFontSize NOTIFY styleChanged)
    Q_PROPERTY(int popUpTitleFontSize READ popUpTitleFontSize NOTIFY styleChanged)
    Q_PROPERTY(int scoreFontSize READ scoreFontSize NOTIFY styleChanged)
    // Font families the app's two font names resolve to.
    Q_PROPERTY(QString mainFontFamily READ mainFontFamily NOTIFY styleChanged)
    Q_PROPERTY(QString boldFontFamily READ boldFontFamily NOTIFY styleChanged)
    // Palette.
    Q_PROPERTY(QColor stageColor READ stageColor NOTIFY styleChanged)
    Q_PROPERTY(QColor lightTextColor READ lightTextColor NOTIFY styleChanged)
    Q_PROPERTY(QColor darkTextColor READ darkTextColor NOTIFY styleChanged)
    Q_PROPERTY(QColor greyTextColor READ greyTextColor NOTIFY styleChanged)
    Q_PROPERTY(QColor accentColor READ accentColor NOTIFY styleChanged)
    Q_PROPERTY(QColor deepAccentColor READ deepAccentColor NOTIFY styleChanged)
    Q_PROPERTY(QColor cardColor READ cardColor NOTIFY styleChanged)
    Q_PROPERTY(QColor overlayColor READ overlayColor NOTIFY styleChanged)
    Q_PROPERTY(qreal overlayOpacity READ overlayOpacity NOTIFY styleChanged)
    Q_PROPERTY(QColor headerShadowColor READ headerShadowColor NOTIFY styleChanged)
    Q_PROPERTY(QColor toastColor READ toastColor NOTIFY styleChanged)
    // Nine-slice grids: the stretchable centre, in picture units.
    // The smallest touch area of a control, both ways (48 dp on a phone).
    Q_PROPERTY(qreal minTouchSize READ minTouchSize CONSTANT)
    Q_PROPERTY(QRectF defaultGrid READ defaultGrid CONSTANT)
    Q_PROPERTY(QRectF buttonGrid READ buttonGrid CONSTANT)
    Q_PROPERTY(QRectF selectedButtonGrid READ selectedButtonGrid CONSTANT)
    Q_PROPERTY(QRectF studyItemGrid READ studyItemGrid CONSTANT)
    Q_PROPERTY(QRectF wordButtonGrid READ wordButtonGrid CONSTANT)
    Q_PROPERTY(QRectF settingsListRowGrid READ settingsListRowGrid CONSTANT)
    Q_PROPERTY(QRectF scrollBarThumbGrid READ scrollBarThumbGrid CONSTANT)
    Q_PROPERTY(QRectF sliderTrackGrid READ sliderTrackGrid CONSTANT)
    // Default looks of controls that take no style name.
    Q_PROPERTY(TextFormat defaultTextFormat READ defaultTextFormat NOTIFY styleChanged)
    Q_PROPERTY(TextFormat headerTitleFormat READ headerTitleFormat NOTIFY styleChanged)
    Q_PROPERTY(qreal statusBarInset READ statusBarInset NOTIFY styleChanged)

public:
    static inline const QString ATLAS_PROVIDER = QStringLiteral("atlas");
    static inline const QString ASSETS_PROVIDER = QStringLiteral("assets");
    static inline const QString EMBED_PROVIDER = QStringLiteral("embed");

    // No default constructor: Qt 6.4 would prefer it to create() for the
    // QML singleton.
    explicit BaseTheme(QObject *parent);
    ~BaseTheme() override;

    // The theme QML sees: the newest theme alive, or a default one that needs
    // no picture sheet.
    static BaseTheme *current();
    static BaseTheme *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Adds the embedded fonts to the font database once and maps the app's
    // font names (AppSettings::MAIN_FONT, BOLD_FONT) to their families.
    // Returns false when an embedded font is missing (system fonts then serve).
    static bool registerFonts();
    static QString fontFamily(const QString &appFontName);

    // Serves image://atlas/<name> (sheet frames), image://assets/<name>
    // (folder pictures) and image://embed/<key> (embedded pictures).
    static void installImageProviders(QQmlEngine *engine, AssetManager *assets);

    // Picture URLs. Every picture the app shows is named through these (or the
    // same calls on Theme in QML), so a test can check every name.
    Q_INVOKABLE static QString atlas(const QString &name);
    Q_INVOKABLE static QString asset(const QString &name);
    Q_INVOKABLE static QString embed(const QString &key);
    // A label as a screen reader should say it: the spaces that spread a
    // Korean word's syllables ("확     인") taken out, other spaces kept.
    Q_INVOKABLE static QString spokenText(const QString &label);

    // Runs the initialisation steps in order (done by AtlasTheme once its
    // sheet has loaded).
    void initialize();
    bool isComplete() const { return _isComplete; }

    Q_INVOKABLE TextFormat textStyle(const QString &name) const;
    Q_INVOKABLE ButtonSkin buttonStyle(const QString &name) const;
    Q_INVOKABLE ButtonSkin listRowStyle(const QString &name) const;
    Q_INVOKABLE ButtonSkin toggleThumbStyle(const QString &name) const;
    Q_INVOKABLE ButtonSkin toggleTrackStyle(const QString &name) const;
    Q_INVOKABLE bool hasTextStyle(const QString &name) const { return _textStyles.contains(name); }
    Q_INVOKABLE bool hasButtonStyle(const QString &name) const;
    // A registered easing ("custom_easeOutElastic"), linear when unknown.
    Q_INVOKABLE QEasingCurve easing(const QString &name) const;

    static constexpr qreal MIN_TOUCH_SIZE = 85;
    qreal minTouchSize() const { return MIN_TOUCH_SIZE; }
    qreal scale() const { return _scale; }
    qreal gridSize() const { return _gridSize; }
    qreal gutterSize() const { return _gutterSize; }
    qreal smallGutterSize() const { return _smallGutterSize; }
    qreal controlSize() const { return _controlSize; }
    qreal smallControlSize() const { return _smallControlSize; }
    qreal popUpFillSize() const { return _popUpFillSize; }
    qreal calloutBackgroundMinSize() const { return _calloutBackgroundMinSize; }
    qreal scrollBarGutterSize() const { return _scrollBarGutterSize; }
    qreal wideControlSize() const { return _wideControlSize; }
    qreal calloutMargin() const { return _calloutMargin; }
    int smallFontSize() const { return _smallFontSize; }
    int regularFontSize() const { return _regularFontSize; }
    int captionFontSize() const { return _captionFontSize; }
    int bodyFontSize() const { return _bodyFontSize; }
    int noticeFontSize() const { return _noticeFontSize; }
    int headingFontSize() const { return _headingFontSize; }
    int alertTitleFontSize() const { return _alertTitleFontSize; }
    int titleFontSize() const { return _titleFontSize; }
    int popUpTitleFontSize() const { return _popUpTitleFontSize; }
    int scoreFontSize() const { return _scoreFontSize; }
    QString mainFontFamily() const { return _mainFontFamily; }
    QString boldFontFamily() const { return _boldFontFamily; }
    QColor stageColor() const { return _stageColor; }
    QColor lightTextColor() const;
    QColor darkTextColor() const;
    QColor greyTextColor() const;
    QColor accentColor() const;
    QColor deepAccentColor() const;
    QColor cardColor() const;
    QColor overlayColor() const { return _overlayColor; }
    qreal overlayOpacity() const { return _overlayOpacity; }
    QColor headerShadowColor() const;
    // A toast's body over the light screens.
    QColor toastColor() const;
    static QRectF defaultGrid() { return {5, 5, 22, 22}; }
    static QRectF buttonGrid() { return {5, 5, 50, 50}; }
    static QRectF selectedButtonGrid() { return {8, 8, 44, 44}; }
    static QRectF studyItemGrid() { return {20, 20, 15, 15}; }
    static QRectF wordButtonGrid() { return {20, 20, 37, 37}; }
    static QRectF settingsListRowGrid() { return {0, 0, 1, 80}; }
    static QRectF scrollBarThumbGrid() { return {0, 4, 5, 4}; }
    static QRectF sliderTrackGrid() { return {1, 0, 1, 0}; }
    TextFormat defaultTextFormat() const { return _defaultTextFormat; }
    TextFormat headerTitleFormat() const { return _headerTitleFormat; }
    qreal statusBarInset() const { return _statusBarInset; }

    // A format of the app's font (MAIN_FONT or BOLD_FONT) at a size and colour.
    static TextFormat makeFormat(const QString &appFontName, int size, const QColor &color);

signals:
    void complete();
    void styleChanged();

protected:
    // The initialisation steps, in the order initialize() runs them.
    virtual void initializeScale();
    virtual void initializeDimensions();
    virtual void initializeFonts();
    virtual void initializeTextures();
    virtual void initializeGlobals();
    virtual void initializeStage();
    virtual void initializeStyleProviders();

    void markComplete();
    void registerTextStyle(const QString &name, const TextFormat &format);
    enum class SkinKind { Button, ListRow, ToggleThumb, ToggleTrack };
    void registerSkin(SkinKind kind, const QString &name, const ButtonSkin &skin);

private:
    ButtonSkin skinStyle(SkinKind kind, const QString &name) const;
    void registerLabelStyles();
    void registerButtonStyles();
    ButtonSkin defaultSkin(SkinKind kind) const;

    bool _isComplete = false;
    qreal _scale = 1;
    qreal _gridSize = 0;
    qreal _gutterSize = 0;
    qreal _smallGutterSize = 0;
    qreal _controlSize = 0;
    qreal _smallControlSize = 0;
    qreal _popUpFillSize = 0;
    qreal _calloutBackgroundMinSize = 0;
    qreal _scrollBarGutterSize = 0;
    qreal _wideControlSize = 0;
    qreal _calloutMargin = 0;
    int _smallFontSize = 0;
    int _regularFontSize = 0;
    int _captionFontSize = 0;
    int _bodyFontSize = 0;
    int _noticeFontSize = 0;
    int _headingFontSize = 0;
    int _alertTitleFontSize = 0;
    int _titleFontSize = 0;
    int _popUpTitleFontSize = 0;
    int _scoreFontSize = 0;
    QString _mainFontFamily;
    QString _boldFontFamily;
    QColor _stageColor;
    QColor _overlayColor;
    qreal _overlayOpacity = 0;
    qreal _statusBarInset = 0;
    TextFormat _defaultTextFormat;
    TextFormat _headerTitleFormat;
    QHash<QString, TextFormat> _textStyles;
    QHash<QString, ButtonSkin> _skins[4];
};
