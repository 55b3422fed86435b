#pragma once

// In-memory copy of one quiz row.
struct QuizStatusItem
{
    int id = 0;
    int month = 0;
    int sequence = 0;
    int score = 0;

    QuizStatusItem() = default;
    QuizStatusItem(int id_, int month_, int sequence_, int score_)
        : id(id_), month(month_), sequence(sequence_), score(score_)
    {}
};
