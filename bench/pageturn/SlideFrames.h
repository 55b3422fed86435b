#pragma once

#include <QList>
#include <QObject>
#include <QVector>

#include <mutex>

class QQuickItem;
class QQuickWindow;

// The frames a window swaps, stamped on the render thread with the clock the
// screen watcher uses, and a slide's intervals taken from them: from its
// start to the first frame, then frame to frame up to the first frame at
// rest; the frames after it apart.
class SlideFrames : public QObject
{
    Q_OBJECT

public:
    explicit SlideFrames(QQuickWindow *window);

    static qint64 nowNs();
    // A horizontal pager at rest on page.
    static bool atRest(QQuickItem *pager, int page);

    struct Intervals
    {
        QList<double> slide;
        QList<double> rest;
        double longest() const;
        // As "gap" and "rest-gap" lines on stderr, after the slide's own.
        void print() const;
    };

    void clear();
    // A slide from startNs that came to rest at endNs.
    Intervals intervals(qint64 startNs, qint64 endNs) const;

private:
    mutable std::mutex _lock;
    QVector<qint64> _frames;
};
