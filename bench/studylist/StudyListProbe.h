#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>

class QQuickItem;
class QQuickWindow;
class Root;
class StudyListScreen;

// Drives the running app from the study room into set 1's list twice (the
// first time with nothing cached, then from storage) and prints, on stderr,
// the times from the press to the first row, to the whole list and to the
// frame that shows it, then the time to read the twenty stored texts alone.
class StudyListProbe : public QObject
{
    Q_OBJECT

public:
    static void install(QQuickWindow *window, Root *root);

private:
    StudyListProbe(QQuickWindow *window, QObject *parent);

    void waitForRoom();
    void pressSet();
    void onScreen();
    void onReady();
    void report(const char *name, double ms);
    void readStoredTexts();
    void finish(int code);

    QQuickWindow *_window;
    QQuickItem *_navigatorView = nullptr;
    QPointer<StudyListScreen> _list;
    QElapsedTimer _clock;
    int _visit = 0;
};
