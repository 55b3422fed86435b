/*
 * Shows a job's count as it moves and closes the line at the end. The constructor asks once
 * whether the stream is a terminal, and that answer makes update() either overwrite one line or
 * print sparse ones.
 */
#include "ProgressBar.h"

#include <unistd.h>

namespace {
const int WIDTH = 30;
const int PLAIN_STEPS = 10; // plain lines at every tenth
} // namespace

ProgressBar::ProgressBar(const QString &label, int total, std::FILE *out)
    : _label(label), _total(total), _out(out), _tty(isatty(fileno(out)) != 0)
{}

void ProgressBar::update(int done)
{
    if (done == _lastShown)
        return;
    if (_tty) {
        draw(done);
        std::fputc('\r', _out);
    } else {
        const int step = _total > 0 ? done * PLAIN_STEPS / _total : PLAIN_STEPS;
        // Of 200 items, 39 gives step 1 and 40 gives step 2, so the first count of a new tenth
        // prints; the full count is left to finish().
        if (step == _lastStep || done == _total)
            return;
        _lastStep = step;
        draw(done);
        std::fputc('\n', _out);
    }
    std::fflush(_out);
    _lastShown = done;
}

void ProgressBar::finish(int done)
{
    draw(done);
    std::fputc('\n', _out);
    std::fflush(_out);
    _lastShown = done;
}

void ProgressBar::draw(int done)
{
    const int filled = _total > 0 ? done * WIDTH / _total : WIDTH;
    const QByteArray bar = QByteArray(filled, '#') + QByteArray(WIDTH - filled, '-');
    std::fprintf(_out, "[%s] %d/%d %s", bar.constData(), done, _total, qUtf8Printable(_label));
}
