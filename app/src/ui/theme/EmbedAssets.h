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

    // Design units a picture pixel of the embedded pictures.
    static constexpr qreal SCALE = 2;

    // nullptr for an unknown key or a picture missing from the build.
    static const QImage *getTexture(const QString &key);
    // The resource file behind a key, empty for an unknown key.
    static QString resourcePath(const QString &key);
};
