#include "Root.h"

#include "utils/ProcessIndicator.h"

Root::Root(QObject *parent) : QObject(parent) {}

Root::~Root() = default;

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
