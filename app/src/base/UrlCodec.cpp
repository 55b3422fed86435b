#include "base/UrlCodec.h"

#include <QRandomGenerator>
#include <QStringDecoder>

#include <nettle/des.h>

namespace {

constexpr int BLOCK = DES_BLOCK_SIZE;

bool isOddDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') && (c.unicode() - '0') % 2 == 1;
}

QChar moved(QChar c, int amount)
{
    // Modulo 0x10000 in both directions, so the two moves undo each other exactly.
    return QChar(char16_t((int(c.unicode()) + amount) & 0xFFFF));
}

// Writes in[first..] moved into out; direction of each parity: +1 for an odd
// digit, -1 otherwise. Straight into the buffer: this runs twice per exchange.
void shiftInto(char16_t *out, const QString &in, qsizetype first, int dirEven, int dirOdd,
               int shiftEven, int shiftOdd)
{
    // Positions count within the payload; the two digits in front keep parity.
    const int moves[2] = {dirEven * shiftEven, dirOdd * shiftOdd};
    const char16_t *src = reinterpret_cast<const char16_t *>(in.constData()) + first;
    const qsizetype n = in.size() - first;
    for (qsizetype i = 0; i < n; ++i)
        out[i] = moved(QChar(src[i]), moves[i & 1]).unicode();
}

// The key schedule costs as much as ciphering a whole link; a signer uses one
// key for every exchange, so each thread keeps the last one.
const des_ctx *schedule(const QString &key)
{
    struct Cached
    {
        QString key;
        des_ctx ctx;
    };
    thread_local Cached cached;
    if (!UrlCodec::isValidKey(key))
        return nullptr;
    if (cached.key != key) {
        const QByteArray bytes = key.toLatin1();
        // Weak keys still give a working schedule; the peer does not refuse them either.
        des_set_key(&cached.ctx, reinterpret_cast<const uint8_t *>(bytes.constData()));
        cached.key = key;
    }
    return &cached.ctx;
}

} // namespace

QString UrlCodec::scramble(const QString &path, int digit1, int digit2, int shiftEven, int shiftOdd)
{
    const int d1 = ((digit1 % 10) + 10) % 10;
    const int d2 = ((digit2 % 10) + 10) % 10;
    QString out(path.size() + 2, Qt::Uninitialized);
    auto *d = reinterpret_cast<char16_t *>(out.data());
    d[0] = char16_t(u'0' + d1);
    d[1] = char16_t(u'0' + d2);
    shiftInto(d + 2, path, 0, d1 % 2 ? 1 : -1, d2 % 2 ? 1 : -1, shiftEven, shiftOdd);
    return out;
}

QString UrlCodec::scramble(const QString &path, int shiftEven, int shiftOdd)
{
    auto *rng = QRandomGenerator::global();
    return scramble(path, int(rng->bounded(10)), int(rng->bounded(10)), shiftEven, shiftOdd);
}

QString UrlCodec::unscramble(const QString &text, int shiftEven, int shiftOdd)
{
    if (text.size() < 2)
        return QString();
    const int dirEven = isOddDigit(text.at(0)) ? -1 : 1;
    const int dirOdd = isOddDigit(text.at(1)) ? -1 : 1;
    QString out(text.size() - 2, Qt::Uninitialized);
    shiftInto(reinterpret_cast<char16_t *>(out.data()), text, 2, dirEven, dirOdd, shiftEven,
              shiftOdd);
    return out;
}

bool UrlCodec::isValidKey(const QString &key)
{
    if (key.size() != DES_KEY_SIZE)
        return false;
    for (const QChar c : key) {
        if (c.unicode() > 0x7F)
            return false;
    }
    return true;
}

QByteArray UrlCodec::encrypt(const QString &text, const QString &key)
{
    const des_ctx *ctx = schedule(key);
    if (!ctx)
        return QByteArray();
    QByteArray data = text.toUtf8();
    const int pad = BLOCK - int(data.size() % BLOCK); // 1..8, always present
    data.append(QByteArray(pad, char(pad)));
    auto *bytes = reinterpret_cast<uint8_t *>(data.data());
    for (qsizetype off = 0; off < data.size(); off += BLOCK)
        des_encrypt(ctx, BLOCK, bytes + off, bytes + off);
    return data.toBase64();
}

std::optional<QString> UrlCodec::decrypt(const QByteArray &base64, const QString &key)
{
    if (!isValidKey(key))
        return std::nullopt;
    const auto decoded =
        QByteArray::fromBase64Encoding(base64.trimmed(), QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    return decryptBlocks(decoded.decoded, key);
}

std::optional<QString> UrlCodec::decryptBlocks(QByteArray data, const QString &key)
{
    const des_ctx *ctx = schedule(key);
    if (!ctx || data.isEmpty() || data.size() % BLOCK != 0)
        return std::nullopt;
    auto *bytes = reinterpret_cast<uint8_t *>(data.data());
    for (qsizetype off = 0; off < data.size(); off += BLOCK)
        des_decrypt(ctx, BLOCK, bytes + off, bytes + off);
    const int pad = uchar(data.back());
    if (pad < 1 || pad > BLOCK)
        return std::nullopt;
    for (qsizetype i = data.size() - pad; i < data.size(); ++i) {
        if (uchar(data.at(i)) != pad)
            return std::nullopt;
    }
    data.chop(pad);
    QStringDecoder utf8(QStringDecoder::Utf8,
                        QStringDecoder::Flag::Stateless | QStringDecoder::Flag::ConvertInitialBom);
    QString text = utf8.decode(data);
    if (utf8.hasError())
        return std::nullopt;
    return text;
}
