#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <functional>
#include <future>

// One DurableFile::replace handed to DurableWriter's thread, which the asker
// may take back until it begins, or wait for once it has: a write that must
// not land after a newer one is settled first.
class PendingWrite
{
public:
    // Runs on the writer thread once the write has ended (tests stop a writer here).
    using AfterWrite = std::function<void(bool stored)>;

    PendingWrite(const QString &path, const QByteArray &data, AfterWrite afterWrite);
    PendingWrite(const PendingWrite &) = delete;
    PendingWrite &operator=(const PendingWrite &) = delete;

    const QByteArray &data() const { return _data; }
    // True when the write had not begun: it is then never made.
    bool callOff();
    // Blocks until the write has ended or was called off; true when its data
    // is on disk.
    bool wait();
    bool ended() const;
    bool stored() const;
    // Why it failed (read once it has ended).
    QString error() const { return _error; }

    // The writer thread's part.
    void run();

private:
    enum State { Queued, Running, Stored, Failed, CalledOff };

    const QString _path;
    const QByteArray _data;
    const AfterWrite _afterWrite;
    std::atomic<int> _state{Queued};
    QString _error;
    std::promise<void> _end;
    std::shared_future<void> _ended;
};
