#pragma once

// The persisted keys: accessor kind, getter name, setter name. The getter's name
// is also the key in the store file.
#define VEMBRIK_LOCAL_KEYS(BOOL, INT, REAL, INT_LIST, REAL_LIST)                                   \
    BOOL(isRunPast, setIsRunPast)                                                                  \
    BOOL(isShowUpdateInfo, setIsShowUpdateInfo)                                                    \
    BOOL(isShowInfo, setIsShowInfo)                                                                \
    BOOL(didMigrate, setDidMigrate)                                                                \
    BOOL(enableAlarm, setEnableAlarm)                                                              \
    BOOL(enableBackgroundPlay, setEnableBackgroundPlay)                                            \
    BOOL(enableWakeScreen, setEnableWakeScreen)                                                    \
    INT(latestRepeatMode, setLatestRepeatMode)                                                     \
    INT(latestStudyLesson, setLatestStudyLesson)                                                   \
    INT(latestStudyMonth, setLatestStudyMonth)                                                     \
    INT(openedMonth, setOpenedMonth)                                                               \
    INT_LIST(downloadedNagTxtIdx, setDownloadedNagTxtIdx)                                          \
    INT_LIST(downloadedSenTxtIdx, setDownloadedSenTxtIdx)                                          \
    INT_LIST(downloadedWordIdx, setDownloadedWordIdx)                                              \
    INT_LIST(downloadedNagIdx, setDownloadedNagIdx)                                                \
    INT_LIST(downloadedSenIdx, setDownloadedSenIdx)                                                \
    REAL_LIST(attendanceScores, setAttendanceScores)                                               \
    REAL_LIST(attendanceDate, setAttendanceDate)                                                   \
    REAL_LIST(attendanceExDate, setAttendanceExDate)                                               \
    REAL(closeAdTimeStamp, setCloseAdTimeStamp)                                                    \
    REAL_LIST(silentReviewTimes, setSilentReviewTimes)                                             \
    REAL(contentStamp, setContentStamp)
