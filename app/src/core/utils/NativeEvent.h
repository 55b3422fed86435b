#pragma once

#include <QString>

// Events the native web view reports.
class NativeEvent
{
public:
    // A page failed to load.
    static inline const QString ERROR = QStringLiteral("error");
};
