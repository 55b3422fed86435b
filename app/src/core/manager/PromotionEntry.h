#pragma once

#include <QString>
#include <optional>

// The first `app` element of the promotion file.
struct PromotionEntry
{
    static constexpr double KEEP_AWAY_MS = 259200000; // three days after it is closed

    QString id;
    QString load;
    QString imgurl;
    QString marketUrlIos;
    QString marketUrlAnd;

    // "false" switches the promotion off; anything else, or nothing, leaves it on.
    bool isOn() const { return load != QLatin1String("false"); }

    // None when the text is not well-formed XML or its root holds no `app`
    // element.
    static std::optional<PromotionEntry> parse(const QString &xml);
    // Whether a promotion closed at closedAt (NaN or 0: never) may show at now.
    static bool isDue(double closedAt, double now);
};
