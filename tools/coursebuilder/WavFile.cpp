/*
 * Converts between 16-bit PCM WAV files and mono float samples in the range -1 to 1. Reading walks
 * the file's chunks, takes the format from one and mixes the channels of the first data chunk down
 * to one. Writing builds a complete mono file in memory before saving it.
 */
#include "WavFile.h"

#include <QFile>
#include <QSaveFile>
#include <QtEndian>

#include <algorithm>
#include <cmath>

namespace {

quint32 le32(const char *p)
{
    return qFromLittleEndian<quint32>(p);
}

quint16 le16(const char *p)
{
    return qFromLittleEndian<quint16>(p);
}

void put32(QByteArray *b, quint32 v)
{
    char c[4];
    qToLittleEndian(v, c);
    b->append(c, 4);
}

void put16(QByteArray *b, quint16 v)
{
    char c[2];
    qToLittleEndian(v, c);
    b->append(c, 2);
}

} // namespace

bool WavFile::read(const QString &path, WavFile *out, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read %1: %2").arg(path, f.errorString());
        return false;
    }
    const QByteArray b = f.readAll();
    if (b.size() < 12 || !b.startsWith("RIFF") || b.mid(8, 4) != "WAVE") {
        *error = QStringLiteral("%1 is not a WAV file").arg(path);
        return false;
    }
    int channels = 0;
    int bits = 0;
    qsizetype at = 12;
    while (at + 8 <= b.size()) {
        const QByteArray id = b.mid(at, 4);
        // Synthesisers writing to a pipe leave the size unknown: up to the end.
        const qsizetype size = std::min<qsizetype>(le32(b.constData() + at + 4), b.size() - at - 8);
        const char *body = b.constData() + at + 8;
        if (id == "fmt " && size >= 16) {
            if (le16(body) != 1) {
                *error = QStringLiteral("%1 is not PCM").arg(path);
                return false;
            }
            channels = le16(body + 2);
            out->sampleRate = int(le32(body + 4));
            bits = le16(body + 14);
        } else if (id == "data") {
            // The format chunk has to come before the data: without it channels is still 0 and the
            // file is refused here.
            if (channels < 1 || bits != 16 || out->sampleRate <= 0) {
                *error = QStringLiteral("%1 is not 16-bit PCM").arg(path);
                return false;
            }
            // Whole frames only: 7 bytes of stereo give 7 / 4 = 1 frame, and the remaining 3 bytes
            // are dropped.
            const qsizetype frames = size / (2 * channels);
            out->samples.resize(frames);
            float *to = out->samples.data();
            for (qsizetype i = 0; i < frames; ++i) {
                float sum = 0;
                for (int c = 0; c < channels; ++c)
                    sum += qint16(le16(body + 2 * (i * channels + c))) / 32768.0f;
                to[i] = sum / channels;
            }
            return true;
        }
        // Chunks start at even offsets, so an odd size is followed by a pad byte: size 5 moves on
        // by 8 + 5 + 1 = 14.
        at += 8 + size + (size & 1);
    }
    *error = QStringLiteral("%1 has no sound data").arg(path);
    return false;
}

bool WavFile::write(const QString &path, QString *error) const
{
    QByteArray b;
    const quint32 dataSize = quint32(samples.size() * 2);
    b.append("RIFF");
    // The bytes after this field: 4 for "WAVE", 24 for the format chunk with its header, 8 for the
    // data header, then the samples.
    put32(&b, 36 + dataSize);
    b.append("WAVEfmt ");
    put32(&b, 16);
    put16(&b, 1);
    put16(&b, 1);
    put32(&b, quint32(sampleRate));
    put32(&b, quint32(sampleRate * 2));
    put16(&b, 2);
    put16(&b, 16);
    b.append("data");
    put32(&b, dataSize);
    // Written in place: appending two bytes at a time cost more than the rest.
    const qsizetype head = b.size();
    b.resize(head + qsizetype(dataSize));
    char *at = b.data() + head;
    for (const float s : samples) {
        // The upper limit is one step below 1.0, since 1.0 * 32768 does not fit a qint16; full
        // scale becomes 32767 and -1.0 becomes -32768. The factor matches the divisor in read(),
        // so 16-bit mono samples come back unchanged.
        qToLittleEndian(
            quint16(qint16(std::lround(std::clamp(s, -1.0f, 32767.0f / 32768.0f) * 32768.0f))), at);
        at += 2;
    }
    QSaveFile f(path);
    // The target is replaced only at commit(), so a failed write leaves an earlier file as it was.
    if (!f.open(QIODevice::WriteOnly) || f.write(b) != b.size() || !f.commit()) {
        *error = QStringLiteral("cannot write %1: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}
