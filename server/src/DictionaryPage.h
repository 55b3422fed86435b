#pragma once

#include "DictionaryEntry.h"

#include <QByteArray>
#include <QString>

// The dictionary's HTML pages: UTF-8, for a phone's web view, in the app's
// colours. Every text from outside is escaped.
class DictionaryPage
{
public:
    static QByteArray entry(const DictionaryEntry &e);
    static QByteArray notFound(const QString &query);
    // A request the dictionary cannot answer (no word, another dictionary).
    static QByteArray problem(const QString &message, const QString &query);

    static QString escape(const QString &text);

private:
    static QByteArray frame(const QString &title, const QString &query, const QString &body);
};
