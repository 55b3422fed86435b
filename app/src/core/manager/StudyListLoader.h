#pragma once

#include "appdata/StudyListItem.h"

#include <QList>
#include <QObject>
#include <QString>

class FileManager;
class NetManager;

// Loads the rows of a study list, word after word: the nag text (cached under
// its bound), then the sentence text, each from storage or the content server.
// Announces each finished row and at the end publishes the list as
// StudyData::curStudyListItems(). The study list screen drives it.
class StudyListLoader : public QObject
{
    Q_OBJECT

public:
    static inline const QString NAG = QStringLiteral("nag");
    static inline const QString SEN = QStringLiteral("sen");

    StudyListLoader(NetManager *net, FileManager *files, QObject *parent = nullptr);

    // Starts loading the current set (StudyData's month and day) or My List,
    // afresh: it clears loadCanceled. Returns false, loading nothing, for My
    // List without favourites.
    bool setData(bool isFavorList);
    // Stops the loading (the screen's back key and disposal): sets
    // loadCanceled, and a text still in flight is dropped when it arrives.
    void cancel();
    bool loadCanceled() const { return _loadCanceled; }
    // A text failed and the loading stopped there (see loadFailed).
    bool isStopped() const { return _stopped; }
    // Goes on from the text that failed, keeping the rows so far; false when
    // the loading has not stopped.
    bool resume();

    const QList<StudyListItem> &items() const { return _items; }
    const QList<int> &wordIdx() const { return _wordIdx; }
    bool isLoading() const { return _loading; }

signals:
    // The list view starts over with an empty collection.
    void itemsReset();
    // Row position is complete: both texts are in.
    void rowLoaded(int position, const StudyListItem &item);
    // Every row is in and published.
    void loadCompleted();
    // A text could neither be read nor fetched: the loading ended with the
    // network toast shown and the busy indicator hidden; the rows so far stay.
    void loadFailed();

private:
    // A result of an earlier run, or of one cancelled since.
    bool dropped(quint64 run) const { return run != _run || _loadCanceled; }
    void createWordIdx();
    void getTextData(const QString &kind);
    void download(quint64 run, const QString &kind, const QString &path);
    void onFileDownloaded(quint64 run, const QString &kind, const QString &url, bool fetched);
    void fail(quint64 run, const QString &why);
    void deleteOldFile(int idxWord);
    void onLoadedNagTxtFile(const QString &text);
    void onLoadedSenTxtFile(const QString &text);
    void finish();

    NetManager *_net;
    FileManager *_files;
    bool _isFavorList = false;
    QList<int> _wordIdx;
    QList<StudyListItem> _items;
    int _position = 0;
    bool _loading = false;
    bool _loadCanceled = false;
    bool _stopped = false;
    quint64 _run = 0;
};
