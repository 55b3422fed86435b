/*
 * Hands the process arguments to AppMain::run, whose result becomes the exit code.
 */
#include "AppMain.h"

int main(int argc, char *argv[])
{
    return AppMain::run(argc, argv);
}
