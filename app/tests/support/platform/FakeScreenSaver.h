#pragma once

#include <QObject>
#include <QSet>
#include <QStringList>

// A minimal org.freedesktop.ScreenSaver that hands out cookies.
class FakeScreenSaver : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    static inline const QString SERVICE = QStringLiteral("org.freedesktop.ScreenSaver");

    QStringList inhibitors; // "appName: reason" of every Inhibit call
    QList<uint> released;   // cookies of every UnInhibit call
    QSet<uint> active;      // cookies held now

public slots:
    uint Inhibit(const QString &appName, const QString &reason);
    void UnInhibit(uint cookie);

private:
    uint _lastCookie = 4000;
};
