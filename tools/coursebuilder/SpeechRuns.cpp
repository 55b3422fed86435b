#include "SpeechRuns.h"

#include "KoreanPronunciation.h"

namespace {

bool isLatin(QChar c)
{
    return c.isLetter() && c.script() == QChar::Script_Latin;
}

bool isHangul(QChar c)
{
    return c.script() == QChar::Script_Hangul;
}

// What may stand inside an English run, between its Latin letters.
bool mayContinueEnglish(QChar c)
{
    return isLatin(c) || c.isDigit() || c == u' ' || c == u'\'' || c == u'’' || c == u'-' ||
           c == u'.' || c == u',' || c == u'?' || c == u'!' || c == u':' || c == u';';
}

void addKorean(QList<SpeechRuns::Run> *runs, QString text)
{
    for (const QChar c : {u'~', u'\'', u'"', u'‘', u'’', u'“', u'”'})
        text.replace(c, u' ');
    text = text.simplified();
    bool spoken = false;
    for (const QChar c : std::as_const(text))
        spoken = spoken || isHangul(c) || c.isDigit();
    if (spoken)
        runs->append({false, KoreanPronunciation::pronounced(text)});
}

} // namespace

QList<SpeechRuns::Run> SpeechRuns::split(const QString &explanation)
{
    QString s = explanation;
    s.remove(u'^');
    s.replace(u'|', u' ');
    QList<Run> runs;
    qsizetype korean = 0; // where the current Korean run began
    qsizetype i = 0;
    while (i < s.size()) {
        if (!isLatin(s.at(i))) {
            ++i;
            continue;
        }
        // Digits just before, as in "60 minutes", belong to the English.
        qsizetype start = i;
        if (i >= korean + 2 && s.at(i - 1) == u' ' && s.at(i - 2).isDigit()) {
            qsizetype d = i - 2;
            while (d > korean && s.at(d - 1).isDigit())
                --d;
            if (d == korean || !isHangul(s.at(d - 1)))
                start = d;
        }
        qsizetype end = i;
        qsizetype lastWordEnd = i;
        while (end < s.size() && mayContinueEnglish(s.at(end))) {
            if (isLatin(s.at(end)) || s.at(end).isDigit() || s.at(end) == u'\'' ||
                s.at(end) == u'’')
                lastWordEnd = end + 1;
            ++end;
        }
        // A sentence's own stop stays with it; a comma or space before the
        // Korean goes back to the Korean.
        end = lastWordEnd;
        while (end < s.size() && (s.at(end) == u'?' || s.at(end) == u'!' || s.at(end) == u'.'))
            ++end;
        addKorean(&runs, s.mid(korean, start - korean));
        runs.append({true, s.mid(start, end - start).trimmed()});
        korean = end;
        i = end;
    }
    addKorean(&runs, s.mid(korean));
    return runs;
}
