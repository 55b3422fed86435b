#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

// The sound-URL exchange's codec, shared by the app and the signing service:
// a character scrambler keyed by two decimal digits, then DES-ECB with PKCS#5
// padding and Base64. Both sides must use the same key and shift amounts.
//
// Codes are 16-bit character codes moved modulo 0x10000, so scrambling and
// unscrambling are exact inverses for any code. A code pushed into the
// surrogate range cannot survive UTF-8; with small shifts that only happens to
// non-ASCII input, and the exchanged paths and URLs are ASCII.
class UrlCodec
{
public:
    // The two digits (0-9; reduced modulo 10 otherwise) in front, then every
    // character moved by shiftEven (even positions) or shiftOdd (odd
    // positions): upwards when the position's digit is odd, downwards when even.
    static QString scramble(const QString &path, int digit1, int digit2, int shiftEven,
                            int shiftOdd);
    // The same with two fresh random digits.
    static QString scramble(const QString &path, int shiftEven, int shiftOdd);
    // Undoes scramble. A non-digit in front counts as even; fewer than two
    // characters give an empty text.
    static QString unscramble(const QString &text, int shiftEven, int shiftOdd);

    // A key is 8 ASCII characters, one byte each.
    static bool isValidKey(const QString &key);
    // UTF-8, DES-ECB with PKCS#5 padding, Base64 (standard alphabet, "=").
    // Empty when the key is not valid.
    static QByteArray encrypt(const QString &text, const QString &key);
    // Base64, DES-ECB, padding stripped, UTF-8. Empty optional for a bad key,
    // invalid Base64, a length that is not a whole number of blocks, bad
    // padding or bytes that are not UTF-8.
    static std::optional<QString> decrypt(const QByteArray &base64, const QString &key);
    // The same for cipher bytes already out of their Base64.
    static std::optional<QString> decryptBlocks(QByteArray data, const QString &key);
};
