/*
 * Records inhibit and release calls, numbering cookies from 4001 and keeping each one active until
 * its release.
 */
#include "FakeScreenSaver.h"

uint FakeScreenSaver::Inhibit(const QString &appName, const QString &reason)
{
    inhibitors.append(appName + QStringLiteral(": ") + reason);
    active.insert(++_lastCookie);
    return _lastCookie;
}

void FakeScreenSaver::UnInhibit(uint cookie)
{
    released.append(cookie);
    active.remove(cookie);
}
