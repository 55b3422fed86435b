#pragma once

#include <QList>
#include <QString>

// The cache bound of one content kind: the word indexes whose file was
// obtained, oldest first, in the local store. Recording a new word past the
// bound evicts the oldest entry and deletes its file.
class CacheRecorder
{
public:
    enum class Kind { NagText, WordSound, NagSound, SenSound };

    static int bound(Kind kind);
    // The relative path of the kind's file for a word.
    static QString relativePath(Kind kind, int idxWord);
    // The kind's list as stored (empty when absent).
    static QList<int> list(Kind kind);

    // Applies the rule after a file of the kind was obtained for idxWord
    // (downloaded or found in storage). A word already listed keeps its place
    // and nothing changes. Returns the evicted word index, or -1.
    static int record(Kind kind, int idxWord);

private:
    static const QList<int> *stored(Kind kind);
    static void store(Kind kind, const QList<int> &list);
};
