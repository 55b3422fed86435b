#pragma once

#include "appdata/AppDB.h"
#include "appdata/ProgressStatusItem.h"
#include "appdata/QuizStatusItem.h"

#include <QList>
#include <functional>

// A month's database rows as records, each at its own place: progress rows by
// their day, quiz rows by their sequence, whatever order the database returns
// them in. A place no row fills is reported to `missing` (which may insert
// the row) and holds a fresh record.
class MonthRows
{
public:
    static QList<ProgressStatusItem> progress(const AppDB::Rows &rows, int month,
                                              const std::function<void(int day)> &missing = {});
    static QList<QuizStatusItem> quiz(const AppDB::Rows &rows, int month,
                                      const std::function<void(int sequence)> &missing = {});
};
