#pragma once

// In-memory copy of one progress row.
struct ProgressStatusItem
{
    int id = 0;
    int month = 0;
    int day = 0;
    int progress = 0;
    int repeat = 0;
    double pushtime = 0; // ms since 1970; 0 = no review booked

    ProgressStatusItem() = default;
    ProgressStatusItem(int id_, int month_, int day_, int progress_, int repeat_, double pushtime_)
        : id(id_)
        , month(month_)
        , day(day_)
        , progress(progress_)
        , repeat(repeat_)
        , pushtime(pushtime_)
    {}
};
