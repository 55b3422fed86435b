/*
 * Supplies shared text formats and the elastic pop-up easing to C++ and, as a singleton, to QML.
 * The first object constructed becomes the shared instance, and its constructor puts the curve
 * into EasingRegistry, where popUpEasing() looks it up. The formats do not depend on that
 * instance: each is a function-local static built on its first call and unchanged afterwards.
 */
#include "theme/CustomTheme.h"

#include "appdata/AppSettings.h"
#include "theme/BaseTheme.h"
#include "theme/EasingRegistry.h"
#include "theme/ThemePalette.h"

#include <QJSEngine>
#include <QPointer>
#include <cmath>

namespace {

// A QPointer turns null when its object is deleted, so instance() then makes a new one instead of
// returning a dangling pointer.
QPointer<CustomTheme> &instanceRef()
{
    static QPointer<CustomTheme> theme;
    return theme;
}

} // namespace

CustomTheme::CustomTheme(QObject *parent) : QObject(parent)
{
    if (!EasingRegistry::contains(EASE_OUT_ELASTIC)) {
        QEasingCurve curve;
        curve.setCustomType(&CustomTheme::easeOutElastic);
        EasingRegistry::registerEasing(EASE_OUT_ELASTIC, curve);
    }
    if (instanceRef().isNull())
        instanceRef() = this;
}

CustomTheme *CustomTheme::instance()
{
    if (instanceRef().isNull())
        instanceRef() = new CustomTheme(nullptr);
    return instanceRef();
}

CustomTheme *CustomTheme::create(QQmlEngine *, QJSEngine *)
{
    CustomTheme *theme = instance();
    // The QML engine would otherwise own the object and delete it at shutdown, though C++ code may
    // still use it.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

// A sine of period 1 that decays around the end value 1. At t = 0.25 the sine is 0 and the result
// is 1; at t = 0.5 it is 2^-5 + 1 = 1.03125, past the target. At t = 1 the formula gives about
// 0.999, so the early return is what makes the curve end exactly on 1.
qreal CustomTheme::easeOutElastic(qreal t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    return std::pow(2.0, -10.0 * t) * std::sin((t - 0.25) * 2.0 * M_PI) + 1.0;
}

const TextFormat &CustomTheme::setButtonTitleFormat()
{
    static const TextFormat format =
        BaseTheme::makeFormat(AppSettings::BOLD_FONT, 22, ThemePalette::GREY_TEXT);
    return format;
}

const TextFormat &CustomTheme::baseFormat()
{
    static const TextFormat format =
        BaseTheme::makeFormat(AppSettings::BOLD_FONT, 28, QColor(Qt::white));
    return format;
}

const TextFormat &CustomTheme::lessonListTitleFormat()
{
    static const TextFormat format =
        BaseTheme::makeFormat(AppSettings::BOLD_FONT, 34, ThemePalette::DARK_TEXT);
    return format;
}

const TextFormat &CustomTheme::descriptionFormat()
{
    static const TextFormat format =
        BaseTheme::makeFormat(AppSettings::MAIN_FONT, 24, ThemePalette::DARK_TEXT);
    return format;
}

const TextFormat &CustomTheme::elementFormat24()
{
    static const TextFormat format =
        BaseTheme::makeFormat(AppSettings::MAIN_FONT, 24, ThemePalette::DARK_TEXT);
    return format;
}

const TextFormat &CustomTheme::elementFormat40()
{
    static const TextFormat format =
        BaseTheme::makeFormat(AppSettings::MAIN_FONT, 40, ThemePalette::DARK_TEXT);
    return format;
}

TextFormat CustomTheme::descriptionFormatOfSize(int size)
{
    // Works on a copy, since the shared static format must keep its own size.
    TextFormat format = descriptionFormat();
    format.size = size;
    return format;
}

QEasingCurve CustomTheme::popUpEasing()
{
    // Makes sure a constructor has run and registered the curve; without it the lookup could fall
    // back to linear.
    instance();
    return EasingRegistry::easing(EASE_OUT_ELASTIC);
}
