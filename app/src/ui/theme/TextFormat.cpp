/*
 * Compares two looks field by field; a field added to TextFormat must be added here too, or looks
 * differing only in it would count as equal.
 */
#include "theme/TextFormat.h"

bool TextFormat::operator==(const TextFormat &o) const
{
    return styleName == o.styleName && font == o.font && family == o.family && size == o.size &&
           bold == o.bold && color == o.color && baselineShift == o.baselineShift &&
           wordWrap == o.wordWrap && horizontalAlignment == o.horizontalAlignment &&
           verticalAlignment == o.verticalAlignment && leading == o.leading &&
           boxWidth == o.boxWidth && boxHeight == o.boxHeight;
}
