#pragma once

// Flags and callbacks that live for one run and let screens coordinate.
class CacheSaveData
{
public:
    static inline bool isFavorList = false;
    static inline bool isAutoPlay = false;
    static inline bool isRepeatAll = false;
    static inline bool isRepeatOne = false;
    static inline bool isWebViewOpen = false;
    static inline bool isAppDeactivate = false;
    static inline bool showUpdateInfo = false;

    // Repeat mode 0: no repeat, 1: on through all items, 2: repeat the current item.
    static void applyRepeatMode(int mode);
    // Back to the start values of a run.
    static void reset();
};
