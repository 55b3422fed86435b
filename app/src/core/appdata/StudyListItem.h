/*
 * Joins one study item with its word index and its completed and favourite flags, copying the
 * item's texts into fields of their own.
 */
#pragma once

#include "base/StudyItem.h"

// One word of the study list and the item pager.
struct StudyListItem
{
    int idxWord = 0;
    StudyItem itemData;
    QString title;
    QString pron;
    QString trans;
    QString content;
    bool isComplete = false;
    bool isFavor = false;
    QString sentenceText;

    StudyListItem() = default;
    // sentenceText is not taken from the item and stays empty until set separately.
    StudyListItem(int idxWord_, const StudyItem &nag, bool isComplete_, bool isFavor_)
        : idxWord(idxWord_)
        , itemData(nag)
        , title(nag.title)
        , pron(nag.pron)
        , trans(nag.trans)
        , content(nag.content)
        , isComplete(isComplete_)
        , isFavor(isFavor_)
    {}
};
