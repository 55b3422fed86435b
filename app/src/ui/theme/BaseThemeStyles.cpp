// The named styles and the default looks of BaseTheme.
#include "appdata/AppSettings.h"
#include "theme/BaseTheme.h"
#include "theme/ThemePalette.h"

namespace {

// Takes its format by value, so the caller's copy stays as it was and calls can be nested around
// makeFormat(). A positive shift raises the text.
TextFormat shifted(TextFormat format, qreal up)
{
    format.baselineShift = up;
    return format;
}

// Turns wrapping on and sets the line spacing together. A style that needs the spacing without the
// wrapping sets the field itself, as listTransLabelFormat does.
TextFormat wrapped(TextFormat format, qreal leading)
{
    format.wordWrap = true;
    format.leading = leading;
    return format;
}

} // namespace

void BaseTheme::registerLabelStyles()
{
    const QString &main = AppSettings::MAIN_FONT;
    const QColor dark = darkTextColor();
    // The card and the quiz are light sheets: their texts are dark, the
    // translation in the deep coral that small text takes on white.
    const QColor accent = deepAccentColor();

    registerTextStyle(QStringLiteral("listTitleLabelFormat"),
                      shifted(makeFormat(main, 44, dark), 8));
    registerTextStyle(QStringLiteral("titleLabelFormat"), shifted(makeFormat(main, 60, dark), 8));
    registerTextStyle(QStringLiteral("midTitleLabelFormat"), makeFormat(main, 32, dark));

    // Android lays this text on its ideographic bottom, which sits lower than
    // the roman baseline: the text shows higher there.
    const qreal ideographicLift = AppSettings::isIOS ? 0 : 4;
    // The two shifts add up: 3 + 0 = 3 on iOS and 3 + 4 = 7 on every other platform.
    registerTextStyle(QStringLiteral("pronLabelFormat"),
                      shifted(makeFormat(main, 30, dark), 3 + ideographicLift));
    registerTextStyle(QStringLiteral("transLabelFormat"),
                      wrapped(makeFormat(main, 32, accent), 15));
    registerTextStyle(QStringLiteral("listPronLabelFormat"),
                      shifted(makeFormat(main, 28, greyTextColor()), 3));

    // Leading is set directly here, since wrapped() would switch wordWrap on as well.
    TextFormat listTrans = makeFormat(main, 30, dark);
    listTrans.leading = 15;
    listTrans.horizontalAlignment = Qt::AlignRight;
    registerTextStyle(QStringLiteral("listTransLabelFormat"), listTrans);

    // The 60 by 60 box gives the two centre alignments an area to centre the text in.
    TextFormat lessonList = makeFormat(main, 26, dark);
    lessonList.boxWidth = 60;
    lessonList.boxHeight = 60;
    lessonList.horizontalAlignment = Qt::AlignHCenter;
    lessonList.verticalAlignment = Qt::AlignVCenter;
    lessonList.leading = 15;
    registerTextStyle(QStringLiteral("lessonListLabelFormat"), lessonList);

    registerTextStyle(QStringLiteral("contentsLabelFormat"),
                      wrapped(makeFormat(main, 30, dark), 15));

    // The two helpers touch different fields, so their nesting order does not matter. The leading
    // of 0 is written out because wrapped() always sets it.
    TextFormat quiz = shifted(wrapped(makeFormat(main, 44, dark), 0), 6);
    quiz.horizontalAlignment = Qt::AlignHCenter;
    registerTextStyle(QStringLiteral("quizLabelFormat"), quiz);
    registerTextStyle(QStringLiteral("quizTransLabelFormat"),
                      wrapped(makeFormat(main, 40, dark), 20));
}

// Each style starts as a copy of the default skin of its kind and overrides only what differs.
// Fields not named here therefore follow defaultSkin(): a new default padding, for example,
// reaches the dialog button but not the word button, which sets its own.
void BaseTheme::registerButtonStyles()
{
    const QString &main = AppSettings::MAIN_FONT;
    const QColor light = lightTextColor();

    ButtonSkin word = defaultSkin(SkinKind::Button);
    word.upSkin = asset(QStringLiteral("bgBtnWord"));
    // With no down skin the picture stays the same while pressed, so the press shows only through
    // the slight shrink of downScale.
    word.downSkin.clear();
    word.skinGrid = wordButtonGrid();
    // The chip is white: its label takes the dark text colour.
    word.label = makeFormat(main, 22, darkTextColor());
    // The new format replaced the whole default label, and the centring from defaultSkin() went
    // with it, so it is set again.
    word.label.horizontalAlignment = Qt::AlignHCenter;
    word.labelOffsetY = -2;
    word.downScale = 0.98;
    // Half a gutter on each side, one gutter in all. With no vertical padding, the inherited
    // minimum height keeps the chip from collapsing to its label.
    word.paddingLeft = word.paddingRight = _gutterSize / 2;
    word.paddingTop = 0;
    word.paddingBottom = 0;
    registerSkin(SkinKind::Button, QStringLiteral("word-button"), word);

    ButtonSkin dialog = defaultSkin(SkinKind::Button);
    // This is the picture a default button shows while pressed, used here for every state, so it
    // needs the grid that defaultSkin() pairs with that picture. The press shows through
    // downLabelColor instead.
    dialog.upSkin = atlas(QStringLiteral("button-down-skin"));
    dialog.downSkin.clear();
    dialog.skinGrid = selectedButtonGrid();
    dialog.label = makeFormat(main, 20, light);
    dialog.downLabelColor = ThemePalette::PRESSED_TEXT;
    registerSkin(SkinKind::Button, QStringLiteral("dialog-button"), dialog);

    ButtonSkin icon = defaultSkin(SkinKind::Button);
    // Both skins are cleared, which leaves no background: the control is its icon and its label.
    icon.upSkin.clear();
    icon.downSkin.clear();
    icon.icon = atlas(QStringLiteral("btnBack"));
    // White on the coral header reads well enough only in bold.
    icon.label = makeFormat(AppSettings::BOLD_FONT, 30, light);
    // Replaces the _gridSize touch height from the default skin; the touch width keeps it.
    icon.minTouchHeight = 110;
    icon.downScale = 0.96;
    registerSkin(SkinKind::Button, QStringLiteral("icon-button"), icon);

    // Only the pictures, label height and press scale change, so the label keeps the default font,
    // size and centring.
    ButtonSkin playAll = defaultSkin(SkinKind::Button);
    playAll.upSkin.clear();
    playAll.downSkin.clear();
    playAll.icon = atlas(QStringLiteral("btnBack2_n"));
    playAll.labelHeight = 55;
    playAll.downScale = 0.96;
    registerSkin(SkinKind::Button, QStringLiteral("playall-button"), playAll);

    ButtonSkin row = defaultSkin(SkinKind::ListRow);
    row.upSkin = atlas(QStringLiteral("StListBg"));
    row.skinGrid = settingsListRowGrid();
    // Non-zero fixed sizes take the place of sizing by content and minimums. The paddings set
    // below leave 640 - 20 - 24 = 596 by 94 - 18 - 18 = 58 units for the content.
    row.fixedWidth = 640;
    row.fixedHeight = 94;
    row.label = makeFormat(main, 28, darkTextColor());
    row.paddingTop = row.paddingBottom = 18;
    row.paddingLeft = 20;
    row.paddingRight = 24;
    row.gap = 15;
    row.accessoryAtEdge = true;
    registerSkin(SkinKind::ListRow, QStringLiteral("customItemRendererType0"), row);

    ButtonSkin thumb = defaultSkin(SkinKind::ToggleThumb);
    // The picture that is the default thumb's up skin moves to the down state here, and the grey
    // one takes the up state.
    thumb.upSkin = atlas(QStringLiteral("btnToggleSmodeGray"));
    thumb.downSkin = atlas(QStringLiteral("btnToggleSmode"));
    registerSkin(SkinKind::ToggleThumb, QStringLiteral("customChildNamThumb"), thumb);

    ButtonSkin track = defaultSkin(SkinKind::ToggleTrack);
    // Only the up skin is replaced. The default track sets no down skin, so this picture shows in
    // every state.
    track.upSkin = atlas(QStringLiteral("bgToggleSmodeGray"));
    registerSkin(SkinKind::ToggleTrack, QStringLiteral("customChildNameOnTrack"), track);
}

// Fills in only the fields a kind needs; the rest keep the initial values of ButtonSkin, where
// empty strings and zeros mean "not used". The skin is returned by value, so callers can change
// theirs freely.
ButtonSkin BaseTheme::defaultSkin(SkinKind kind) const
{
    ButtonSkin skin;
    switch (kind) {
    case SkinKind::Button:
        skin.upSkin = atlas(QStringLiteral("button-up-skin"));
        skin.downSkin = atlas(QStringLiteral("button-down-skin"));
        skin.skinGrid = buttonGrid();
        // The pressed picture has its own stretchable centre, so a style that swaps the skins must
        // swap the grids too.
        skin.downSkinGrid = selectedButtonGrid();
        skin.label = makeFormat(AppSettings::MAIN_FONT, _regularFontSize, lightTextColor());
        skin.label.horizontalAlignment = Qt::AlignHCenter;
        skin.paddingTop = skin.paddingBottom = _smallGutterSize;
        skin.paddingLeft = skin.paddingRight = _gutterSize;
        skin.gap = _smallGutterSize;
        skin.minWidth = skin.minHeight = _controlSize;
        // The touch minimums are separate from the visible ones, so a control can react to touches
        // over a larger area than it draws.
        skin.minTouchWidth = skin.minTouchHeight = _gridSize;
        break;
    case SkinKind::ListRow:
        // No up skin is set for a row, so it has no background unless a named style supplies one.
        skin.selectedIcon = asset(QStringLiteral("smallCheck"));
        skin.label = makeFormat(AppSettings::MAIN_FONT, _regularFontSize, darkTextColor());
        skin.paddingTop = skin.paddingBottom = 8;
        skin.paddingLeft = 32;
        skin.paddingRight = 24;
        skin.gap = 20;
        skin.minWidth = skin.minHeight = _gridSize;
        skin.minTouchWidth = skin.minTouchHeight = _gridSize;
        break;
    case SkinKind::ToggleThumb:
        skin.upSkin = atlas(QStringLiteral("btnToggleSmode"));
        skin.hasLabel = false;
        // The toggle parts set no minimum sizes, because the picture alone decides how large they
        // are.
        skin.keepsOwnSize = true;
        break;
    case SkinKind::ToggleTrack:
        skin.upSkin = atlas(QStringLiteral("bgToggleSmode"));
        skin.paddingLeft = skin.paddingRight = 5;
        skin.hasLabel = false;
        skin.keepsOwnSize = true;
        break;
    }
    return skin;
}
