#pragma once

#include <QByteArray>
#include <QString>

// Whether a body is what its kind of content must be, before it is stored or
// used: a 200 answer may carry an empty body or an error page, and a stored
// file may have been cut. Pure, so that the app and the course builder check
// alike.
class ContentCheck
{
public:
    enum class TextKind { Nag, Sentence };

    // Fewer MPEG frames than this is no sound a learner can hear.
    static constexpr int MIN_FRAMES = 2;

    // An MP3 (MPEG audio layer III): an optional ID3v2 tag, then MIN_FRAMES
    // whole frames in a row from the first frame on.
    static bool isMp3(const QByteArray &body, QString *why = nullptr);
    // A study text as the study-text rules cut it, with every field there:
    // UTF-8, a headword, the empty second line, a translation and content
    // (a nag's content holds the "#" before its related words).
    static bool isStudyText(const QByteArray &body, TextKind kind, QString *why = nullptr);
};
