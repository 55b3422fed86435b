#include "StudyTextComposer.h"

QString StudyTextComposer::headLine(const QString &word, const QString &pron)
{
    // The app's title is the text before "[", so it keeps this space at its end.
    return pron.isEmpty() ? word : word + QStringLiteral(" [") + pron + u']';
}

QString StudyTextComposer::nagContent(const CourseRow &row)
{
    return row.explain + u'#' + row.related.join(u',');
}

QString StudyTextComposer::sentenceContent(const CourseRow &row)
{
    QStringList lines;
    for (const CourseExample &e : row.examples)
        lines << e.en << e.ko;
    return lines.join(u'\n');
}

QString StudyTextComposer::nagText(const CourseRow &row, const QString &pron)
{
    return layout(headLine(row.word, pron), row.ko, nagContent(row));
}

QString StudyTextComposer::sentenceText(const CourseRow &row, const QString &pron)
{
    return layout(headLine(row.word, pron), row.ko, sentenceContent(row));
}

QString StudyTextComposer::sentenceSpeech(const CourseRow &row)
{
    QStringList parts;
    for (const CourseExample &e : row.examples) {
        // A pause between sentences even where one lacks its full stop.
        const QChar last = e.en.back();
        parts << (QStringLiteral(".!?\"'").contains(last) ? e.en : e.en + u'.');
    }
    return parts.join(u' ');
}

QString StudyTextComposer::layout(const QString &head, const QString &trans, const QString &content)
{
    return head + QStringLiteral("\n\n") + trans + QStringLiteral("\n\n") + content;
}
