#pragma once

#include <QList>
#include <QString>

// A review page: every picture on a checkerboard with its name and group under it.
class ContactSheet
{
public:
    struct Picture
    {
        QString name;
        QString group;
        QString pngPath;
    };

    static bool write(const QList<Picture> &pictures, const QString &fontFamily,
                      const QString &path, QString *error);
};
