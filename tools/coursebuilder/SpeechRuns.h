#pragma once

#include <QList>
#include <QString>

// An explanation as the voices read it: Korean runs in their pronounced
// spelling for the Korean voice, English runs (a word, a phrase, a quoted
// sentence with its own "?" or ".") for the English one. The Korean voice is
// never handed a Latin letter.
class SpeechRuns
{
public:
    struct Run
    {
        bool english = false;
        QString text;

        bool operator==(const Run &o) const { return english == o.english && text == o.text; }
    };

    // The display marks "^" and "|" are not read; "~" (a blank to fill) and
    // quotation marks are not read either.
    static QList<Run> split(const QString &explanation);
};
