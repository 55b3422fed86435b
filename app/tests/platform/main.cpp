/*
 * Runs three Qt Test objects one after another under a single QGuiApplication, each destroyed
 * before the next is built, and turns the sum of their failures into an exit code of 0 or 1.
 */
#include "DesktopServicesTest.h"
#include "NotificationServiceTest.h"
#include "ScreenAwakeServiceTest.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTest>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    QGuiApplication::setApplicationName(QStringLiteral("VembrikPlatformTest"));
    QStandardPaths::setTestModeEnabled(true);

    int failed = 0;
    {
        DesktopServicesTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        NotificationServiceTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    {
        ScreenAwakeServiceTest test;
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed == 0 ? 0 : 1;
}
