#pragma once

#include <QSet>
#include <QString>

// Whether an example sentence uses its headword: the word itself or one of
// its forms (plural, third person, past, participles, comparison, the
// contractions of "be", "have", "do", "will", "can", the irregular forms of
// a table). A compound ("snowman" for "snow") is not a form.
class HeadwordForms
{
public:
    static QSet<QString> forms(const QString &headword);
    static bool uses(const QString &sentence, const QString &headword);
};
