#pragma once

#include <QMetaType>
#include <QString>

// One local notification as the app schedules it.
struct LocalNotification
{
    int id = 0;
    QString title;
    QString body;
    QString channel;
    QString colour;      // accent colour, "#RRGGBB"
    double fireTime = 0; // milliseconds since 1970 UTC
    QString payload;     // JSON text, handed back unchanged

    bool operator==(const LocalNotification &other) const
    {
        return id == other.id && title == other.title && body == other.body &&
               channel == other.channel && colour == other.colour && fireTime == other.fireTime &&
               payload == other.payload;
    }
    bool operator!=(const LocalNotification &other) const { return !(*this == other); }
};

Q_DECLARE_METATYPE(LocalNotification)
