#pragma once

#include "theme/TextFormat.h"

#include <QEasingCurve>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

// Shared text formats (each made once) and the pop-up easing. Constructing the
// first CustomTheme registers the easing "custom_easeOutElastic".
class CustomTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(TextFormat setButtonTitleFormat READ setButtonTitleFormat CONSTANT)
    Q_PROPERTY(TextFormat baseFormat READ baseFormat CONSTANT)
    Q_PROPERTY(TextFormat lessonListTitleFormat READ lessonListTitleFormat CONSTANT)
    Q_PROPERTY(TextFormat descriptionFormat READ descriptionFormat CONSTANT)
    Q_PROPERTY(TextFormat elementFormat24 READ elementFormat24 CONSTANT)
    Q_PROPERTY(TextFormat elementFormat40 READ elementFormat40 CONSTANT)
    Q_PROPERTY(QEasingCurve popUpEasing READ popUpEasing CONSTANT)
    Q_PROPERTY(int popUpDuration READ popUpDuration CONSTANT)

public:
    static inline const QString EASE_OUT_ELASTIC = QStringLiteral("custom_easeOutElastic");
    static constexpr int POP_UP_DURATION = 500;

    // No default constructor: Qt 6.4 would prefer it to create().
    explicit CustomTheme(QObject *parent);

    // The one CustomTheme QML sees (Root's, or one made on first use).
    static CustomTheme *instance();
    static CustomTheme *create(QQmlEngine *qmlEngine, QJSEngine *jsEngine);

    // Elastic ease-out, period 1 and amplitude 1: one soft overshoot.
    static qreal easeOutElastic(qreal t);

    static const TextFormat &setButtonTitleFormat();
    static const TextFormat &baseFormat();
    static const TextFormat &lessonListTitleFormat();
    // Regular main font; screens set their own size on a copy.
    static const TextFormat &descriptionFormat();
    static const TextFormat &elementFormat24();
    static const TextFormat &elementFormat40();

    Q_INVOKABLE static TextFormat descriptionFormatOfSize(int size);
    static QEasingCurve popUpEasing();
    static int popUpDuration() { return POP_UP_DURATION; }
};
