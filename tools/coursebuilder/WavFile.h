#pragma once

#include <QString>
#include <QVector>

// A mono 16-bit PCM WAV file as samples from -1 to 1; more channels are
// mixed down when read.
struct WavFile
{
    int sampleRate = 0;
    QVector<float> samples;

    static bool read(const QString &path, WavFile *out, QString *error);
    bool write(const QString &path, QString *error) const;
};
