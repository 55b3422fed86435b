/*
 * Turns review time, repeat count and studied mask into the bar's texts and buttons; the first
 * matching case returns, so a booked time outranks the mask.
 */
#include "view/screens/StudyListBar.h"

#include "utils/NumberFormat.h"

#include <cmath>

StudyListBar StudyListBar::fromReviewState(double pushTime, int repeat, int mask, bool isFavorList,
                                           double now)
{
    StudyListBar bar;
    // My List tells no review state: no text, no buttons beside play all.
    if (isFavorList)
        return bar;
    const double d = pushTime - now;
    if (pushTime > 0) {
        bar.playAllPicture = PLAY_REVIEW;
        if (d > DAY_MS) {
            // Part days count as whole ones: 1.5 days ahead gives floor 1 plus 1, so 2. Exactly
            // one day goes to the hours branch.
            bar.reviewText = QStringLiteral("다음 복습까지 ") +
                             QString::number(qint64(std::floor(d / DAY_MS)) + 1) +
                             QStringLiteral("일 남음");
            bar.cancelVisible = true;
        } else if (d > 0) {
            bar.reviewText = QStringLiteral("다음 복습까지 ") +
                             NumberFormat::secondToHour3(qint64(std::floor(d / 1000))) +
                             QStringLiteral(" 남음");
            bar.cancelVisible = true;
        } else {
            bar.reviewText = REVIEW_DUE;
        }
        return bar;
    }
    // StudyRoomScreen stores mask 0 and time 0 when a due set is opened, so the due text must also
    // come from here.
    if (repeat > 0 && mask != ALL_STUDIED && mask == 0) {
        bar.reviewText = REVIEW_DUE;
        bar.playAllPicture = PLAY_REVIEW;
        return bar;
    }
    if (repeat > 0 && mask != ALL_STUDIED) {
        bar.reviewText = REVIEW_UNFINISHED;
        return bar;
    }
    bar.reserveVisible = repeat > 0 || mask == ALL_STUDIED;
    return bar;
}
