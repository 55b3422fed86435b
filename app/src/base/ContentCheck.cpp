#include "base/ContentCheck.h"

#include "base/StudyTextRules.h"

#include <QStringList>

namespace {

bool refuse(QString *why, const QString &reason)
{
    if (why)
        *why = reason;
    return false;
}

// The length in bytes of the layer III frame whose header starts at p, or 0
// when the four bytes there are no such header.
int frameLength(const uchar *p)
{
    // 11 sync bits, then version (2), layer (2), protection (1); bitrate (4),
    // sample rate (2), padding (1), private (1); the rest is not needed.
    if (p[0] != 0xff || (p[1] & 0xe0) != 0xe0)
        return 0;
    const int version = (p[1] >> 3) & 0x3; // 0: 2.5, 2: 2, 3: 1; 1 is reserved
    const int layer = (p[1] >> 1) & 0x3;   // 1: layer III
    const int bitrateIndex = (p[2] >> 4) & 0xf;
    const int rateIndex = (p[2] >> 2) & 0x3;
    const int padding = (p[2] >> 1) & 0x1;
    if (version == 1 || layer != 1 || bitrateIndex == 0 || bitrateIndex == 15 || rateIndex == 3)
        return 0;
    static const int bitratesV1[15] = {0,   32,  40,  48,  56,  64,  80, 96,
                                       112, 128, 160, 192, 224, 256, 320};
    static const int bitratesV2[15] = {0,  8,  16, 24,  32,  40,  48, 56,
                                       64, 80, 96, 112, 128, 144, 160};
    static const int ratesV1[3] = {44100, 48000, 32000};
    const bool v1 = version == 3;
    const int bitrate = (v1 ? bitratesV1 : bitratesV2)[bitrateIndex] * 1000;
    const int rate = ratesV1[rateIndex] / (v1 ? 1 : version == 2 ? 2 : 4);
    // 1152 samples a frame in MPEG-1, 576 in MPEG-2 and 2.5; 8 bits a byte.
    return (v1 ? 144 : 72) * bitrate / rate + padding;
}

} // namespace

bool ContentCheck::isMp3(const QByteArray &body, QString *why)
{
    const auto *data = reinterpret_cast<const uchar *>(body.constData());
    const qsizetype size = body.size();
    if (size == 0)
        return refuse(why, QStringLiteral("empty"));
    qsizetype pos = 0;
    if (size >= 10 && body.startsWith("ID3")) {
        // The tag's size is four 7-bit bytes; a footer adds ten more.
        for (int i = 6; i < 10; ++i) {
            if (data[i] & 0x80)
                return refuse(why, QStringLiteral("a broken ID3 tag"));
        }
        const qsizetype tag = (qsizetype(data[6]) << 21) | (qsizetype(data[7]) << 14) |
                              (qsizetype(data[8]) << 7) | qsizetype(data[9]);
        pos = 10 + tag + ((data[5] & 0x10) ? 10 : 0);
    }
    int frames = 0;
    while (frames < MIN_FRAMES) {
        if (pos + 4 > size)
            return refuse(why, frames == 0 ? QStringLiteral("no MPEG audio frame")
                                           : QStringLiteral("cut after %1 frame").arg(frames));
        const int length = frameLength(data + pos);
        if (length < 4)
            return refuse(why, frames == 0
                                   ? QStringLiteral("not MPEG audio (starts with %1)")
                                         .arg(QString::fromLatin1(body.mid(pos, 8).toHex(' ')))
                                   : QStringLiteral("no frame where frame %1 ends").arg(frames));
        if (pos + length > size)
            return refuse(why, QStringLiteral("cut inside frame %1").arg(frames + 1));
        pos += length;
        ++frames;
    }
    return true;
}

bool ContentCheck::isStudyText(const QByteArray &body, TextKind kind, QString *why)
{
    // Invalid, overlong and cut sequences come back as U+FFFD, so the bytes
    // differ once encoded again.
    const QString text = QString::fromUtf8(body);
    if (text.toUtf8() != body)
        return refuse(why, QStringLiteral("not valid UTF-8"));
    // The layout: head, an empty line, the translation, an empty line, content.
    const QStringList lines = text.split(QLatin1Char('\n'));
    if (lines.size() < 2 || !lines.at(1).isEmpty())
        return refuse(why, QStringLiteral("no empty second line"));
    if (lines.size() < 3 || lines.at(2).trimmed().isEmpty())
        return refuse(why, QStringLiteral("no translation"));
    if (lines.size() < 4 || !lines.at(3).isEmpty())
        return refuse(why, QStringLiteral("no empty fourth line"));
    const StudyItem item = StudyTextRules::extractStudyItem(text);
    if (item.title.trimmed().isEmpty())
        return refuse(why, QStringLiteral("no headword"));
    if (item.trans.trimmed().isEmpty())
        return refuse(why, QStringLiteral("no translation"));
    if (item.content.trimmed().isEmpty())
        return refuse(why, QStringLiteral("no content"));
    if (kind == TextKind::Nag && !item.content.contains(QLatin1Char('#')))
        return refuse(why, QStringLiteral("no \"#\" before the related words"));
    return true;
}
