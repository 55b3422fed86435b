#pragma once

#include "base/StudyItem.h"

#include <QList>
#include <QObject>
#include <QString>

class FileManager;
class NetManager;

// Study texts: the cut rules that turn a text into a StudyItem, content file
// names, and the loading of a run of sentence texts for the quiz.
class StudyItemManager : public QObject
{
    Q_OBJECT

public:
    // Uses net and files if given, else makes its own.
    explicit StudyItemManager(NetManager *net = nullptr, FileManager *files = nullptr,
                              QObject *parent = nullptr);

    // The shared instance, with its own loader and download utility.
    static StudyItemManager *getInstance();

    static StudyItem extractStudyItem(const QString &text);
    // prefix + "_" + five-digit file number + "." + extension.
    static QString createFilename(const QString &prefix, const QString &extension, int idxWord,
                                  bool withUnderscore = true);

    // Loads the sentence texts of count words from start, one after the other,
    // appending one item each; -1 keeps the previous call's value. When the
    // list holds count items it becomes StudyData::curQuizStudyItems() and
    // onCompleteInit runs. A new call replaces a run still going.
    void loadTextData(int start = -1, int count = -1);
    void onCompleteInit();
    const QList<StudyItem> &getStudyItems() const { return _items; }
    // Empties the list and ends a run still going, hiding the busy indicator.
    void dispose();

    bool isLoading() const { return _loading; }

signals:
    void initCompleted();
    // A text could neither be read nor fetched: the run ended with the network
    // toast shown and the busy indicator hidden.
    void loadFailed();

private:
    void loadNext(quint64 run);
    void read(quint64 run, const QString &path, bool fetched);
    void fetch(quint64 run, const QString &path);
    void fail(quint64 run, const QString &why);
    void onTextLoaded(quint64 run, const QString &text);

    NetManager *_net;
    FileManager *_files;
    QList<StudyItem> _items;
    int _start = -1;
    int _count = -1;
    bool _loading = false;
    // A run's callbacks carry its number; a later run or dispose makes them stale.
    quint64 _run = 0;
};
