#include "AppMain.h"
#include "Root.h"
#include "StudyListProbe.h"
#include "VembrikEnglish.h"
#include "appdata/LocalSaveData.h"
#include "manager/AttendanceManager.h"

#include <QQuickWindow>

// The app as it ships, driven into set 1's list by the probe.
int main(int argc, char *argv[])
{
    return AppMain::run(argc, argv, [](VembrikEnglish &entry) {
        // A learner past the first run: no intro movie, today's card seen.
        LocalSaveData::init();
        LocalSaveData::setIsRunPast(true);
        LocalSaveData::setIsShowUpdateInfo(true);
        LocalSaveData::setIsShowInfo(true);
        AttendanceManager::init();
        LocalSaveData::close();
        QObject::connect(&entry, &VembrikEnglish::windowCreated, &entry, &StudyListProbe::install);
    });
}
