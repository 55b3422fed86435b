#include "AppMain.h"
#include "PageTurnProbe.h"
#include "Root.h"
#include "VembrikEnglish.h"
#include "appdata/LocalSaveData.h"
#include "manager/AttendanceManager.h"

#include <QQuickWindow>

// The app as it ships, driven through set 1's pages by the probe.
int main(int argc, char *argv[])
{
    return AppMain::run(argc, argv, [](VembrikEnglish &entry) {
        // A learner past the first run: no intro movie, today's card seen;
        // no repeat, so only the probe turns the pages.
        LocalSaveData::init();
        LocalSaveData::setIsRunPast(true);
        LocalSaveData::setIsShowUpdateInfo(true);
        LocalSaveData::setIsShowInfo(true);
        LocalSaveData::setLatestRepeatMode(0);
        AttendanceManager::init();
        LocalSaveData::close();
        QObject::connect(&entry, &VembrikEnglish::windowCreated, &entry, &PageTurnProbe::install);
    });
}
