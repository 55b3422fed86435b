#include "appdata/CacheSaveData.h"

void CacheSaveData::applyRepeatMode(int mode)
{
    isRepeatAll = mode == 1;
    isRepeatOne = mode == 1 || mode == 2;
}

void CacheSaveData::reset()
{
    isFavorList = false;
    isAutoPlay = false;
    isRepeatAll = false;
    isRepeatOne = false;
    isWebViewOpen = false;
    isAppDeactivate = false;
    showUpdateInfo = false;
}
