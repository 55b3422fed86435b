/*
 * Settles a race between the asker and the writer thread through one atomic state. Either callOff
 * or run moves it out of Queued, and the loser sees that it lost. The promise then wakes waiters.
 */
#include "base/PendingWrite.h"

#include "base/DurableFile.h"

PendingWrite::PendingWrite(const QString &path, const QByteArray &data, AfterWrite afterWrite)
    : _path(path), _data(data), _afterWrite(std::move(afterWrite)), _ended(_end.get_future())
{}

bool PendingWrite::callOff()
{
    int expected = Queued;
    return _state.compare_exchange_strong(expected, CalledOff);
}

bool PendingWrite::wait()
{
    if (_state.load() == CalledOff)
        return false;
    _ended.wait();
    return _state.load() == Stored;
}

bool PendingWrite::ended() const
{
    const int state = _state.load();
    return state == Stored || state == Failed || state == CalledOff;
}

bool PendingWrite::stored() const
{
    return _state.load() == Stored;
}

void PendingWrite::run()
{
    int expected = Queued;
    if (!_state.compare_exchange_strong(expected, Running)) {
        // A waiter that looked before the write was called off is already blocked on the future
        // and needs this wake-up.
        _end.set_value();
        return;
    }
    const bool stored = DurableFile::replace(_path, _data, &_error);
    if (_afterWrite)
        _afterWrite(stored);
    // The error and the callback come before this store, and the wake-up after it, so whoever sees
    // the end finds the final result.
    _state.store(stored ? Stored : Failed);
    _end.set_value();
}
