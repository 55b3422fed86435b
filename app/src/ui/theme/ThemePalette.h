#pragma once

#include <QColor>

// The theme's colours, from the art's palette (app/assets/art/palette.md).
namespace ThemePalette {
inline const QColor STAGE = QColor(0xFF, 0xFF, 0xFF);
inline const QColor LIGHT_TEXT = QColor(0xFF, 0xFF, 0xFF);   // white on coloured fills
inline const QColor DARK_TEXT = QColor(0x3B, 0x3A, 0x40);    // charcoal
inline const QColor GREY_TEXT = QColor(0x6F, 0x69, 0x64);    // greyDark, secondary text
inline const QColor PRESSED_TEXT = QColor(0x3B, 0x3A, 0x40); // dark grey on pressed coral
inline const QColor ACCENT = QColor(0xE1, 0x67, 0x6B);       // coral
inline const QColor ACCENT_DEEP = QColor(0xB9, 0x3E, 0x44);  // coralDeep, under small white text
inline const QColor CARD = QColor(0x3B, 0x3A, 0x40);         // charcoal fills under light text
inline const QColor OVERLAY = QColor(0x3B, 0x3A, 0x40);
// Deeper than charcoal: a toast stands out 4.5:1 from cream, white and coral alike.
inline const QColor TOAST = QColor(0x24, 0x23, 0x28);
inline const QColor HEADER_SHADOW = QColor(0x3B, 0x3A, 0x40, 0x40);
} // namespace ThemePalette
