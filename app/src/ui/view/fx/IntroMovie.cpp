/*
 * Tracks one showing of the movie from start to finish. Taps count once the view has reported
 * loaded: the first shows a hint, the second ends the movie. Every way out passes through finish,
 * which stores the first-run mark unless playing failed.
 */
#include "view/fx/IntroMovie.h"

#include "appdata/LocalSaveData.h"
#include "platform/api/Platform.h"

#include <QDir>

IntroMovie::IntroMovie(const QString &installDir, QObject *parent)
    : QObject(parent), _installDir(installDir)
{}

QUrl IntroMovie::source() const
{
    return QUrl::fromLocalFile(QDir(_installDir).filePath(QStringLiteral("movie/intro.mp4")));
}

void IntroMovie::start()
{
    if (_playing)
        return;
    _playing = true;
    _loaded = false;
    _taps = 0;
    emit playingChanged();
}

void IntroMovie::loaded()
{
    _loaded = true;
}

void IntroMovie::tap()
{
    if (!_playing || !_loaded)
        return;
    if (++_taps == 1)
        Platform::toast()->show(TAP_TOAST);
    else
        end();
}

void IntroMovie::end()
{
    finish(true);
}

void IntroMovie::failed()
{
    finish(false);
}

void IntroMovie::finish(bool seen)
{
    // The end, a tap and a failure can follow one another; the first wins, so ended goes out once
    // per start.
    if (!_playing)
        return;
    _playing = false;
    // "Tap again to stop" means nothing once the movie is gone.
    Platform::toast()->withdraw(TAP_TOAST);
    if (seen)
        LocalSaveData::setIsRunPast(true);
    emit playingChanged();
    emit ended();
}
