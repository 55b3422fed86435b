/*
 * Answers MPRIS property reads and control calls on behalf of a DesktopMediaSessionService. Reads
 * are forwarded to the service, and control calls become its request signals, provided canPlay()
 * is true. No playback state is kept here.
 */
#include "platform/desktop/MprisAdaptors.h"

#include "platform/desktop/DesktopMediaSessionService.h"

// A D-Bus adaptor must be a child of the object it exports. That also lets the service delete the
// adaptor, so _service does not dangle.
MprisRootAdaptor::MprisRootAdaptor(DesktopMediaSessionService *service)
    : QDBusAbstractAdaptor(service), _service(service)
{}

QString MprisRootAdaptor::identity() const
{
    return _service->identity();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(DesktopMediaSessionService *service)
    : QDBusAbstractAdaptor(service), _service(service)
{}

QString MprisPlayerAdaptor::playbackStatus() const
{
    return _service->playbackStatus();
}

QVariantMap MprisPlayerAdaptor::metadata() const
{
    return _service->metadata();
}

bool MprisPlayerAdaptor::canPlay() const
{
    return _service->canPlay();
}

void MprisPlayerAdaptor::PlayPause()
{
    if (_service->canPlay())
        emit _service->playPauseRequested();
}

void MprisPlayerAdaptor::Play()
{
    // Play, Pause and PlayPause share one signal that does not say which state is wanted. Checking
    // playing() first makes a Play during playback do nothing instead of asking for a switch.
    if (_service->canPlay() && !_service->playing())
        emit _service->playPauseRequested();
}

void MprisPlayerAdaptor::Pause()
{
    if (_service->canPlay() && _service->playing())
        emit _service->playPauseRequested();
}

void MprisPlayerAdaptor::Stop()
{
    if (_service->canPlay())
        emit _service->stopRequested();
}

void MprisPlayerAdaptor::Next()
{
    if (_service->canPlay())
        emit _service->nextRequested();
}

void MprisPlayerAdaptor::Previous()
{
    if (_service->canPlay())
        emit _service->previousRequested();
}
