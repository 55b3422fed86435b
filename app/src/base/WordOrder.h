#pragma once

#include <QVector>

// The word order table: word index to the file number of its content files.
class WordOrder
{
public:
    static constexpr int WORD_COUNT = 1000;
    static const QVector<int> &table();
};
