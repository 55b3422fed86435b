#pragma once

#include "http/HttpReply.h"

#include <QByteArray>

class DictionaryIndex;
class HttpRequest;

// The development dictionary: GET search.do?q=<word>&dic=eng under "/dict/"
// shows a course word's entry, or a friendly page for an unknown word (404)
// or a request it cannot answer (400).
class DictionaryRoute
{
public:
    static HttpReply handle(DictionaryIndex &index, const HttpRequest &request,
                            const QByteArray &rest);

    static constexpr char PREFIX[] = "/dict/";
    static constexpr qsizetype MAX_QUERY = 100; // characters
};
