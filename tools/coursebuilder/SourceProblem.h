#pragma once

#include <QString>

// One thing wrong with the build's input, in the form "file:line: message".
struct SourceProblem
{
    QString file;
    int line = 0; // 0: about the file or the source as a whole
    QString message;

    QString toString() const
    {
        if (file.isEmpty())
            return message;
        return line > 0 ? QStringLiteral("%1:%2: %3").arg(file).arg(line).arg(message)
                        : QStringLiteral("%1: %2").arg(file, message);
    }
};
