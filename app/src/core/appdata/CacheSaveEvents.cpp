/*
 * Makes the process's one CacheSaveEvents object at the first call.
 */
#include "appdata/CacheSaveEvents.h"

CacheSaveEvents *CacheSaveEvents::instance()
{
    static CacheSaveEvents events;
    return &events;
}
