/*
 * Sets the run-time flags and announces each real change through the CacheSaveEvents object.
 */
#include "appdata/CacheSaveData.h"

#include "appdata/CacheSaveEvents.h"

namespace {

// The flag is stored before the signal goes out, so a slot that calls the getter sees the new
// value. Setting an equal value emits nothing.
void change(bool &flag, bool value, void (CacheSaveEvents::*changed)(bool))
{
    if (flag == value)
        return;
    flag = value;
    emit(CacheSaveEvents::instance()->*changed)(value);
}

} // namespace

CacheSaveEvents *CacheSaveData::events()
{
    return CacheSaveEvents::instance();
}

void CacheSaveData::setFavorList(bool isFavorList)
{
    change(_favorList, isFavorList, &CacheSaveEvents::favorListChanged);
}

void CacheSaveData::setAutoPlay(bool isAutoPlay)
{
    change(_autoPlay, isAutoPlay, &CacheSaveEvents::autoPlayChanged);
}

void CacheSaveData::applyRepeatMode(int mode)
{
    // Mode 1 sets both flags, mode 2 only _repeatOne, any other mode clears both. From 0 to 1 the
    // first signal goes out while _repeatOne is still false.
    change(_repeatAll, mode == 1, &CacheSaveEvents::repeatAllChanged);
    change(_repeatOne, mode == 1 || mode == 2, &CacheSaveEvents::repeatOneChanged);
}

void CacheSaveData::setWebViewOpen(bool isOpen)
{
    change(_webViewOpen, isOpen, &CacheSaveEvents::webViewOpenChanged);
}

void CacheSaveData::setAppDeactivated(bool isDeactivated)
{
    change(_appDeactivate, isDeactivated, &CacheSaveEvents::appDeactivateChanged);
}

void CacheSaveData::setShowUpdateInfo(bool isDue)
{
    change(_showUpdateInfo, isDue, &CacheSaveEvents::showUpdateInfoChanged);
}

// Goes through the setters, so followers hear of each flag that was true.
void CacheSaveData::reset()
{
    setFavorList(false);
    setAutoPlay(false);
    applyRepeatMode(0);
    setWebViewOpen(false);
    setAppDeactivated(false);
    setShowUpdateInfo(false);
}
