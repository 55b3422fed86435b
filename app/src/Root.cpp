/*
 * Keeps the shared services in static members, so that callers reach them without holding a Root.
 * The setters only store a pointer, and its accessor gives null until that has happened. The
 * notification helper alone has a fallback, made by the constructor.
 */
#include "Root.h"

#include "manager/AttendanceManager.h"
#include "platform/Platform.h"
#include "utils/NotificationsHelper.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AttendanceDialog.h"

Root::Root(QObject *parent) : QObject(parent)
{
    // A helper set before construction is kept; a default made here is a child of this Root and is
    // deleted with it.
    if (!_notiHelper) {
        _ownNotiHelper = new NotificationsHelper(this);
        _notiHelper = _ownNotiHelper;
    }
}

Root::~Root()
{
    // The child helper dies after this body, in QObject's destructor, so the static must let go of
    // it now. A helper handed in from outside stays set.
    if (_notiHelper == _ownNotiHelper)
        _notiHelper = nullptr;
}

AssetManager *Root::assets()
{
    return _assets;
}

AppDB *Root::appDB()
{
    return _appDB;
}

NetManager *Root::netManager()
{
    return _netManager;
}

ProcessIndicator *Root::loaderInd()
{
    return ProcessIndicator::shared();
}

NotificationsHelper *Root::notiHelper()
{
    return _notiHelper;
}

void Root::setNotiHelper(NotificationsHelper *helper)
{
    _notiHelper = helper;
}

void Root::setAssets(AssetManager *assets)
{
    _assets = assets;
}

void Root::setAppDB(AppDB *db)
{
    _appDB = db;
}

void Root::setNetManager(NetManager *net)
{
    _netManager = net;
}

void Root::addNativeEvent()
{
    if (_nativeEventAdded)
        return;
    _nativeEventAdded = true;
    QObject::connect(Platform::appState(), &AppStateService::enteredForeground,
                     Platform::appState(), [] {
                         // Clearing the flag after showing keeps later returns to the foreground
                         // quiet until it is set again.
                         if (!AttendanceManager::isAttendanceToday)
                             return;
                         (new AttendanceDialog)->show();
                         AttendanceManager::isAttendanceToday = false;
                     });
}
