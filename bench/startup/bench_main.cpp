#include "AppMain.h"
#include "FirstFrameReporter.h"

// The app as it ships, with the start-up report attached.
int main(int argc, char *argv[])
{
    return AppMain::run(argc, argv,
                        [](VembrikEnglish &entry) { FirstFrameReporter::attach(entry); });
}
