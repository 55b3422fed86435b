#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

// One word of the course as the dictionary page shows it, read from the word's
// nag text and sentence text.
struct DictionaryEntry
{
    QString headword;
    QString pron;        // without brackets; empty when the texts have none
    QString translation; // Korean
    QString explanation; // the marks "^" and "|" removed
    QStringList related;
    QList<QPair<QString, QString>> sentences; // English, Korean (may be empty)

    // Cuts the texts as the app does. sentenceText may be empty (no file).
    static DictionaryEntry fromTexts(const QString &nagText, const QString &sentenceText);
};
