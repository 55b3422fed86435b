#pragma once

#include <QString>
#include <QStringList>

// Every relative path the app reads under the content server base (see
// ContentUrl), which is also the path of the cached copy under the
// private storage root. Sound files use the same relative paths, but are
// fetched through signed URLs.
class ContentPaths
{
public:
    static inline const QString SETTINGS_FILE = QStringLiteral("settings/settings.json");
    static inline const QString AD_FILE = QStringLiteral("ad/ad_contents.xml");

    // Cache folders under the storage root.
    static inline const QString TXT_FOLDER = QStringLiteral("txt");
    static inline const QString SEN_TXT_FOLDER = QStringLiteral("txt/sens");
    static inline const QString NAG_TXT_FOLDER = QStringLiteral("txt/nags_001");
    static inline const QString NAG_SOUND_FOLDER = QStringLiteral("nag");
    static inline const QString SEN_SOUND_FOLDER = QStringLiteral("sen");
    static inline const QString WORD_SOUND_FOLDER = QStringLiteral("word");

    static inline const QString NAG_PREFIX = QStringLiteral("nag");
    static inline const QString SEN_PREFIX = QStringLiteral("sen");
    static inline const QString WORD_PREFIX = QStringLiteral("word");
    static inline const QString TEXT_EXT = QStringLiteral("txt");
    static inline const QString SOUND_EXT = QStringLiteral("mp3");

    // The top cache folders, the ones that cache deletion empties.
    static QStringList cacheFolders();

    // prefix + "_" + five-digit file number of the word + "." + ext; empty for
    // a word index outside the course.
    static QString fileName(const QString &prefix, const QString &ext, int idxWord,
                            bool withUnderscore = true);

    static QString nagTextPath(int idxWord);
    static QString senTextPath(int idxWord);
    static QString wordSoundPath(int idxWord);
    static QString nagSoundPath(int idxWord);
    static QString senSoundPath(int idxWord);
};
