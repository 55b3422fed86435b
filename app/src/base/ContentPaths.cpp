/*
 * Turns a word's index in the course into the relative path of its text or sound file. The index
 * selects a file number from WordOrder::table(), fileName formats it and inFolder puts the folder
 * in front. An index outside the table gives an empty string, which passes through both steps.
 */
#include "base/ContentPaths.h"

#include "base/WordOrder.h"

namespace {

// An empty name stays empty, or a bad index would yield the path of the folder itself.
QString inFolder(const QString &folder, const QString &name)
{
    return name.isEmpty() ? QString() : folder + QLatin1Char('/') + name;
}

} // namespace

QStringList ContentPaths::cacheFolders()
{
    // The folders for nag and sentence texts lie below TXT_FOLDER, so they need no entry of their
    // own.
    return {TXT_FOLDER, NAG_SOUND_FOLDER, SEN_SOUND_FOLDER, WORD_SOUND_FOLDER};
}

QString ContentPaths::fileName(const QString &prefix, const QString &ext, int idxWord,
                               bool withUnderscore)
{
    const QVector<int> &seq = WordOrder::table();
    if (idxWord < 0 || idxWord >= seq.size())
        return {};
    // The file number plus 100000 without its first digit: five digits.
    const QString number = QString::number(seq.at(idxWord) + 100000).mid(1);
    // Index 1 holds file number 27: 100027 loses its first digit and becomes 00027, so a nag text
    // is named nag_00027.txt.
    return prefix + (withUnderscore ? QStringLiteral("_") : QString()) + number + QLatin1Char('.') +
           ext;
}

QString ContentPaths::nagTextPath(int idxWord)
{
    return inFolder(NAG_TXT_FOLDER, fileName(NAG_PREFIX, TEXT_EXT, idxWord));
}

QString ContentPaths::senTextPath(int idxWord)
{
    return inFolder(SEN_TXT_FOLDER, fileName(SEN_PREFIX, TEXT_EXT, idxWord));
}

QString ContentPaths::wordSoundPath(int idxWord)
{
    return inFolder(WORD_SOUND_FOLDER, fileName(WORD_PREFIX, SOUND_EXT, idxWord));
}

QString ContentPaths::nagSoundPath(int idxWord)
{
    return inFolder(NAG_SOUND_FOLDER, fileName(NAG_PREFIX, SOUND_EXT, idxWord));
}

QString ContentPaths::senSoundPath(int idxWord)
{
    return inFolder(SEN_SOUND_FOLDER, fileName(SEN_PREFIX, SOUND_EXT, idxWord));
}
