#include "SpeechTools.h"

#include "ToolRunner.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include <cstdio>

namespace {

// Learners hear the English a little slower than espeak-ng's 175 words a minute.
const QStringList ENGLISH_VOICE = {QStringLiteral("-v"), QStringLiteral("en-us"),
                                   QStringLiteral("-s"), QStringLiteral("150")};
const QStringList KOREAN_VOICE = {QStringLiteral("-v"), QStringLiteral("ko")};
// Speech: variable bitrate around 64 kbit/s is plenty for a mono voice.
const QStringList LAME_OPTIONS = {QStringLiteral("--quiet"), QStringLiteral("-V"),
                                  QStringLiteral("5"), QStringLiteral("-m"), QStringLiteral("m")};
// Input is UTF-8 whatever the locale; text comes on standard input, never as
// an argument that could be taken for an option.
const QStringList INPUT = {QStringLiteral("-b"), QStringLiteral("1"), QStringLiteral("--stdin")};

bool findTool(const QString &name, const QString &package, QString *path, QString *error)
{
    *path = QStandardPaths::findExecutable(name);
    if (path->isEmpty()) {
        *error = QStringLiteral("%1 not found on PATH (install the Debian package %2)")
                     .arg(name, package);
        return false;
    }
    return true;
}

bool toolVersion(const QString &path, QString *version, QString *error)
{
    const ToolRunner::Result r = ToolRunner::run(path, {QStringLiteral("--version")}, {}, 30000);
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    *version = QString::fromUtf8(r.output).section(u'\n', 0, 0).simplified();
    return true;
}

} // namespace

bool SpeechTools::init(bool withEncoder, QString *error)
{
    if (!findTool(QStringLiteral("espeak-ng"), QStringLiteral("espeak-ng"), &_espeak, error) ||
        !toolVersion(_espeak, &_espeakVersion, error))
        return false;
    if (withEncoder && (!findTool(QStringLiteral("lame"), QStringLiteral("lame"), &_lame, error) ||
                        !toolVersion(_lame, &_lameVersion, error)))
        return false;
    return true;
}

QString SpeechTools::synthesiserSignature() const
{
    return _espeakVersion;
}

QString SpeechTools::soundSignature(Voice voice) const
{
    const QStringList &v = voice == Voice::English ? ENGLISH_VOICE : KOREAN_VOICE;
    return QStringLiteral("%1 %2 | %3 %4")
        .arg(_espeakVersion, v.join(u' '), _lameVersion, LAME_OPTIONS.join(u' '));
}

bool SpeechTools::pronunciation(const QString &word, QString *ipa, QString *error) const
{
    const ToolRunner::Result r =
        ToolRunner::run(_espeak,
                        QStringList{QStringLiteral("-q"), QStringLiteral("--ipa")} +
                            ENGLISH_VOICE.mid(0, 2) + INPUT,
                        word.toUtf8());
    if (!r.ok) {
        *error = r.error;
        return false;
    }
    // Clauses come on lines of their own; the card shows one line.
    *ipa = QString::fromUtf8(r.output).simplified();
    ipa->remove(u'[');
    ipa->remove(u']');
    if (ipa->isEmpty()) {
        *error = QStringLiteral("espeak-ng gave no pronunciation for \"%1\"").arg(word);
        return false;
    }
    return true;
}

bool SpeechTools::makeSound(Voice voice, const QString &text, const QString &mp3Path,
                            const QString &scratchDir, QString *error) const
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString wav = QDir(scratchDir).filePath(id + QStringLiteral(".wav"));
    const QFileInfo target(mp3Path);
    const QString part = target.dir().filePath(u'.' + target.fileName() + QStringLiteral(".part"));
    auto cleanUp = [&]() {
        QFile::remove(wav);
        QFile::remove(part);
    };

    const QStringList &v = voice == Voice::English ? ENGLISH_VOICE : KOREAN_VOICE;
    ToolRunner::Result r =
        ToolRunner::run(_espeak, v + QStringList{QStringLiteral("-w"), wav} + INPUT, text.toUtf8());
    if (!r.ok) {
        *error = r.error;
        cleanUp();
        return false;
    }
    // A RIFF header alone is 44 bytes: a voice that said nothing.
    if (QFileInfo(wav).size() <= 44) {
        *error = QStringLiteral("espeak-ng wrote no sound");
        cleanUp();
        return false;
    }
    r = ToolRunner::run(_lame, LAME_OPTIONS + QStringList{wav, part});
    if (!r.ok || QFileInfo(part).size() == 0) {
        *error = r.ok ? QStringLiteral("lame wrote an empty file") : r.error;
        cleanUp();
        return false;
    }
    QFile::remove(wav);
    // rename(2) replaces the old file in one step; readers never see half a file.
    if (std::rename(QFile::encodeName(part).constData(), QFile::encodeName(mp3Path).constData()) !=
        0) {
        *error = QStringLiteral("cannot rename %1 to %2").arg(part, mp3Path);
        cleanUp();
        return false;
    }
    return true;
}
