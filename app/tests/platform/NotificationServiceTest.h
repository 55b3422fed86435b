/*
 * Declares the notification tests as private slots for Qt Test, together with the folder, server
 * and bus that init(), startServer() and cleanup() set up and tear down around them.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <memory>

class FakeBusService;
class FakeNotificationServer;

class NotificationServiceTest : public QObject
{
    Q_OBJECT
public:
    NotificationServiceTest();
    ~NotificationServiceTest() override;

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void deliversEachWhenDue();
    void deliversAtStartWhatFellDueWhileClosed();
    void cancelsPending_data();
    void cancelsPending();
    void cancelClosesShownNotification();
    void schedulingAnIdAgainReplacesIt();
    void tapOnNotificationIsReportedAsSelection();
    void arrivesWithoutNotificationServer();
    void startsFromUnreadableStore_data();
    void startsFromUnreadableStore();
    void permissionIsGrantedLaterUnlessContextIsGone();
    void keepsEveryBookingAcrossRestarts();

private:
    bool startServer();

    std::unique_ptr<QTemporaryDir> _folder;
    /* Declared before _bus, so that on destruction the bus service goes first and does not outlive
       the server object it points to. */
    std::unique_ptr<FakeNotificationServer> _server;
    std::unique_ptr<FakeBusService> _bus;
};
