#pragma once

#include <QImage>
#include <QString>

// The three splash pictures compiled into the app. Each picture is decoded on
// its first request and the same image object is handed out afterwards.
class EmbedAssets
{
public:
    static inline const QString BACKGROUND = QStringLiteral("BACKGROUND");
    static inline const QString LOGO_CENTER = QStringLiteral("LOGO_CENTER");
    static inline const QString LOGO_PLENDIX = QStringLiteral("LOGO_PLENDIX");

    // Pixels a design unit of the embedded pictures: a 2 px set and a 1 px
    // set are built in (AssetManager::packagedScaleFor picks one); 2 unless set.
    static qreal scale();
    // Picks the set for the requests that follow.
    static void setScale(qreal packagedScale);

    // nullptr for an unknown key or a picture missing from the build.
    static const QImage *getTexture(const QString &key);
    // The resource file behind a key in the current set, empty for an unknown key.
    static QString resourcePath(const QString &key);
    static QString resourcePath(const QString &key, qreal packagedScale);
};
