#pragma once

#include <QObject>

class AppDB;
class AssetManager;
class NetManager;
class NotificationsHelper;
class ProcessIndicator;

// The root object: owns the services every screen uses for the whole run and
// hands them out through static accessors.
class Root : public QObject
{
    Q_OBJECT

public:
    explicit Root(QObject *parent = nullptr);
    ~Root() override;

    static AssetManager *assets();
    static AppDB *appDB();
    static NetManager *netManager();
    static ProcessIndicator *loaderInd();
    static NotificationsHelper *notiHelper();

    // Registers the attendance check on return to the foreground; only the
    // first call has an effect.
    static void addNativeEvent();

    // Tests and the start sequence hand the services in; Root does not own
    // what it is handed here.
    static void setAssets(AssetManager *assets);
    static void setAppDB(AppDB *db);
    static void setNetManager(NetManager *net);
    static void setNotiHelper(NotificationsHelper *helper);

private:
    NotificationsHelper *_ownNotiHelper = nullptr;
    static inline AssetManager *_assets = nullptr;
    static inline AppDB *_appDB = nullptr;
    static inline NetManager *_netManager = nullptr;
    static inline NotificationsHelper *_notiHelper = nullptr;
    static inline bool _nativeEventAdded = false;
};
