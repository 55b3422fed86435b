#pragma once

#include <QString>
#include <QStringList>

// Asks the signing exchange for a link to each path, as the app does, and
// returns the links' targets (path and query), or an error text.
class SignedTargets
{
public:
    static QStringList fetch(quint16 port, const QStringList &paths, const QString &key,
                             int shiftEven, int shiftOdd, QString *error);
};
