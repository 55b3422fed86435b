#pragma once

#include <QString>

// The study list's bottom bar as the review state of the set decides it, once
// when the list opens: the review text, whether the cancel and reserve buttons
// show, and which picture the play-all button takes.
struct StudyListBar
{
    static inline const QString PLAY_REVIEW = QStringLiteral("StBtnPlayRev_n");
    static inline const QString PLAY_STUDY = QStringLiteral("StBtnPlayStu_n");
    static inline const QString REVIEW_DUE = QStringLiteral("복습하실 시간입니다");
    static inline const QString REVIEW_UNFINISHED = QStringLiteral("복습을 완료하세요!");
    static constexpr double DAY_MS = 86400000;
    static constexpr int ALL_STUDIED = 1023;
    // My List has no mask: neither nothing nor everything studied.
    static constexpr int NO_MASK = -1;

    QString reviewText;
    bool cancelVisible = false;
    QString playAllPicture = PLAY_STUDY;
    bool reserveVisible = false;

    // pushTime P (ms, 0 or less: none), repeat count R, mask M, now (ms).
    static StudyListBar fromReviewState(double pushTime, int repeat, int mask, bool isFavorList,
                                        double now);
};
