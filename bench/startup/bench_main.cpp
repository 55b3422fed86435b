#include "AppMain.h"
#include "FirstFrameReporter.h"
#include "VembrikEnglish.h"

// The app as it ships, with the first-frame report attached.
int main(int argc, char *argv[])
{
    return AppMain::run(argc, argv, [](VembrikEnglish &entry) {
        QObject::connect(&entry, &VembrikEnglish::windowCreated, &entry,
                         &FirstFrameReporter::installIfAsked);
    });
}
