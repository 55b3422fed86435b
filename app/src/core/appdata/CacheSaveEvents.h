#pragma once

#include <QObject>

// Tells of each change of a run-time flag of CacheSaveData, for the screen or
// view that follows one. Connect with the follower as context.
class CacheSaveEvents : public QObject
{
    Q_OBJECT

public:
    static CacheSaveEvents *instance();

signals:
    void favorListChanged(bool isFavorList);
    void autoPlayChanged(bool isAutoPlay);
    void repeatAllChanged(bool isRepeatAll);
    void repeatOneChanged(bool isRepeatOne);
    void webViewOpenChanged(bool isWebViewOpen);
    void appDeactivateChanged(bool isAppDeactivate);
    void showUpdateInfoChanged(bool showUpdateInfo);

private:
    using QObject::QObject;
};
