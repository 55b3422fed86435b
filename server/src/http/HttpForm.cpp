/*
 * Finds one form field by scanning the pairs in order, decoding names until one matches and then
 * that pair's value.
 */
#include "HttpForm.h"

#include <QList>

std::optional<QByteArray> HttpForm::field(const QByteArray &encoded, const QByteArray &name)
{
    for (const QByteArray &pair : encoded.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        QByteArray key = eq < 0 ? pair : pair.left(eq);
        // Done before percent-decoding, so "a%2Bb" keeps its plus while "a+b" becomes "a b".
        key.replace('+', ' ');
        if (QByteArray::fromPercentEncoding(key) != name)
            continue;
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        value.replace('+', ' ');
        return QByteArray::fromPercentEncoding(value);
    }
    return std::nullopt;
}
