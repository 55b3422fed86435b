#pragma once

#include <QString>

#include <cstdio>

// Progress on stderr: a bar redrawn in place on a terminal, a few plain lines
// otherwise (logs, CI).
class ProgressBar
{
public:
    ProgressBar(const QString &label, int total, std::FILE *out = stderr);

    void update(int done);
    // Draws the final count and ends the line.
    void finish(int done);

private:
    void draw(int done);

    QString _label;
    int _total;
    std::FILE *_out;
    bool _tty;
    int _lastShown = -1;
    int _lastStep = -1;
};
