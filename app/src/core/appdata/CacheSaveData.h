#pragma once

class CacheSaveEvents;

// Flags that live for one run and let screens coordinate. Each is read by its
// getter and changed by a named call; events() tells of every change.
class CacheSaveData
{
public:
    // The study list and the pager work on the favourites, not a set.
    static bool isFavorList() { return _favorList; }
    // The pager plays as soon as its dock is in.
    static bool isAutoPlay() { return _autoPlay; }
    // After an item's sound, on to the next item.
    static bool isRepeatAll() { return _repeatAll; }
    // After an item's sound, the same item again (unless isRepeatAll).
    static bool isRepeatOne() { return _repeatOne; }
    static bool isWebViewOpen() { return _webViewOpen; }
    static bool isAppDeactivate() { return _appDeactivate; }
    // The update notice is due in this run.
    static bool showUpdateInfo() { return _showUpdateInfo; }

    static void setFavorList(bool isFavorList);
    static void setAutoPlay(bool isAutoPlay);
    // Repeat mode 0: no repeat, 1: on through all items, 2: repeat the current item.
    static void applyRepeatMode(int mode);
    static void setWebViewOpen(bool isOpen);
    static void setAppDeactivated(bool isDeactivated);
    static void setShowUpdateInfo(bool isDue);
    // Back to the start values of a run.
    static void reset();

    static CacheSaveEvents *events();

private:
    static inline bool _favorList = false;
    static inline bool _autoPlay = false;
    static inline bool _repeatAll = false;
    static inline bool _repeatOne = false;
    static inline bool _webViewOpen = false;
    static inline bool _appDeactivate = false;
    static inline bool _showUpdateInfo = false;
};
