/*
 * Makes the process's one AppEvents object at the first call.
 */
#include "appdata/AppEvents.h"

AppEvents *AppEvents::instance()
{
    static AppEvents events;
    return &events;
}
