/*
 * Runs the jobs on a thread pool of its own and returns their outcomes in the order of the jobs,
 * whichever ends first.
 */
#include "JobPool.h"

#include "ProgressBar.h"

#include <QThreadPool>

#include <atomic>

QList<JobPool::Outcome> JobPool::run(const QString &label, const QList<Job> &jobs) const
{
    QList<Outcome> outcomes(jobs.size());
    if (jobs.isEmpty())
        return outcomes;
    QThreadPool pool;
    pool.setMaxThreadCount(_threads);
    std::atomic<int> done{0};
    std::atomic<bool> failed{false};
    // Each job writes only its own element; waitForDone orders the reads after.
    Outcome *results = outcomes.data();
    for (qsizetype i = 0; i < jobs.size(); ++i) {
        pool.start([&, i]() {
            // Looked at only as a job's turn comes. A skipped job keeps ok false and still counts
            // as done, so the bar reaches its end.
            if (failed.load()) {
                results[i].skipped = true;
            } else {
                results[i] = jobs.at(i)();
                if (!results[i].ok)
                    failed.store(true);
            }
            done.fetch_add(1);
        });
    }
    ProgressBar bar(label, int(jobs.size()));
    while (!pool.waitForDone(100))
        bar.update(done.load());
    bar.finish(done.load());
    return outcomes;
}
