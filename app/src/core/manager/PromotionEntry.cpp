/*
 * Reads a promotion entry from XML text and works out from two times whether it may show again.
 * parse searches the direct children of the root, whose own name is not checked, and then reads
 * the rest of the text for errors before it returns.
 */
#include "manager/PromotionEntry.h"

#include <QXmlStreamReader>

#include <cmath>

std::optional<PromotionEntry> PromotionEntry::parse(const QString &xml)
{
    QXmlStreamReader reader(xml);
    if (!reader.readNextStartElement())
        return std::nullopt; // no root element
    while (reader.readNextStartElement()) {
        if (reader.name() != QLatin1String("app")) {
            reader.skipCurrentElement();
            continue;
        }
        PromotionEntry entry;
        while (reader.readNextStartElement()) {
            const QStringView name = reader.name();
            const QString text =
                reader.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
            if (name == QLatin1String("id"))
                entry.id = text;
            else if (name == QLatin1String("load"))
                entry.load = text;
            else if (name == QLatin1String("imgurl"))
                entry.imgurl = text;
            else if (name == QLatin1String("market_url_ios"))
                entry.marketUrlIos = text;
            else if (name == QLatin1String("market_url_and"))
                entry.marketUrlAnd = text;
        }
        // A file broken further down is not trusted for its first entry either.
        while (!reader.atEnd())
            reader.readNext();
        // The reader reports an error only when it reaches it: a complete app element followed by
        // an unclosed root still gives no entry.
        if (reader.hasError())
            return std::nullopt;
        return entry;
    }
    return std::nullopt;
}

bool PromotionEntry::isDue(double closedAt, double now)
{
    if (std::isnan(closedAt) || closedAt == 0)
        return true;
    // The limit itself is not enough: a difference of exactly 259200000 ms is not yet due, one
    // millisecond more is.
    return now - closedAt > KEEP_AWAY_MS;
}
