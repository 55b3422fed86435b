#pragma once

#include <QList>
#include <QString>

#include <functional>

// Runs independent jobs on a pool of threads, one a core by default, with a
// progress bar. After the first failure no new job starts; those running end.
class JobPool
{
public:
    struct Outcome
    {
        bool ok = false;
        bool skipped = false; // not started because another job had failed
        QString error;
    };
    using Job = std::function<Outcome()>;

    explicit JobPool(int threads) : _threads(threads) {}

    QList<Outcome> run(const QString &label, const QList<Job> &jobs) const;

private:
    int _threads;
};
