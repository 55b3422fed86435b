#pragma once

#include <QObject>

// The loading spinner's state. While visible, the view plays the "loading_"
// frames and one item above everything takes every touch. The view binds to
// the shared instance; code that waits for downloads sets visible.
class ProcessIndicator : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool visible READ visible WRITE setVisible NOTIFY visibleChanged)

public:
    static constexpr int FRAMES_PER_SECOND = 20;
    static constexpr double OPACITY = 0.9;

    explicit ProcessIndicator(QObject *parent = nullptr);

    // The one spinner of the app (Root hands it out as loaderInd).
    static ProcessIndicator *shared();

    bool visible() const { return _visible; }
    void setVisible(bool visible);

signals:
    void visibleChanged(bool visible);

private:
    bool _visible = false;
};
