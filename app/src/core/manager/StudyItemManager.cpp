/*
 * Loads the sentence texts of consecutive words, one at a time, and hands the finished list to
 * StudyData for the quiz. loadTextData opens a numbered run; loadNext picks the stored file or a
 * download, both lead to read, and onTextLoaded appends the item and asks for the next word.
 * Completion, failure and a dispose during loading raise the run number, so callbacks still on
 * their way do nothing.
 */
#include "manager/StudyItemManager.h"
#include "manager/ManagerLog.h"

#include "base/StudyTextRules.h"

#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "net/ContentUrl.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "net/StoragePath.h"
#include "platform/api/Platform.h"
#include "utils/ProcessIndicator.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QPointer>

StudyItemManager::StudyItemManager(NetManager *net, FileManager *files, QObject *parent)
    : QObject(parent)
    , _net(net ? net : new NetManager(this))
    , _files(files ? files : new FileManager(this, _net->network()))
{}

StudyItemManager *StudyItemManager::getInstance()
{
    // The pointer turns null when the application object deletes the instance, so a dangling one
    // is not handed out.
    static QPointer<StudyItemManager> instance;
    if (!instance)
        instance = new StudyItemManager(nullptr, nullptr, QCoreApplication::instance());
    return instance;
}

StudyItem StudyItemManager::extractStudyItem(const QString &text)
{
    return StudyTextRules::extractStudyItem(text);
}

QString StudyItemManager::createFilename(const QString &prefix, const QString &extension,
                                         int idxWord, bool withUnderscore)
{
    return ContentPaths::fileName(prefix, extension, idxWord, withUnderscore);
}

void StudyItemManager::loadTextData(int start, int count)
{
    if (start != -1)
        _start = start;
    if (count != -1)
        _count = count;
    if (_start < 0 || _count <= 0) {
        qCWarning(lcStudyItems) << "nothing to load: start" << _start << "count" << _count;
        return;
    }
    // A new number makes the callbacks of a run still going stale: a text asked for by run 4 is
    // dropped once _run is 5.
    const quint64 run = ++_run;
    _loading = true;
    ProcessIndicator::shared()->setVisible(true);
    loadNext(run);
}

void StudyItemManager::loadNext(quint64 run)
{
    const QString path = ContentPaths::senTextPath(_start);
    if (path.isEmpty()) {
        // Past the last word: end the run rather than leave the screen blocked.
        fail(run, QStringLiteral("no sentence text for word %1").arg(_start));
        return;
    }
    // checkStored deletes a copy with the wrong content, so a damaged file goes on to fetch
    // instead of being parsed.
    if (FileManager::checkFileExit(path) && FileManager::checkStored(path))
        read(run, path, false);
    else
        fetch(run, path);
}

void StudyItemManager::read(quint64 run, const QString &path, bool fetched)
{
    if (run != _run)
        return;
    _net->loadURL(
        StoragePath::toUrl(path), this,
        [this, run](const QString &text) { onTextLoaded(run, text); },
        [this, run, path, fetched](const QString &report) {
            if (run != _run)
                return;
            // A stored copy that cannot be read is fetched again once.
            if (!fetched) {
                fetch(run, path);
                return;
            }
            // FileManager shows its own toast when a download fails, so only a failed read needs
            // one here.
            Platform::toast()->show(FileManager::NETWORK_TOAST);
            fail(run, report);
        });
}

void StudyItemManager::fetch(quint64 run, const QString &path)
{
    _files->downLoadFile(
        path, ContentUrl::remoteUrl(path), this,
        [this, run, path](const QString &) { read(run, path, true); },
        [this, run](const QString &report) { fail(run, report); });
}

void StudyItemManager::fail(quint64 run, const QString &why)
{
    if (run != _run || !_loading)
        return;
    qCWarning(lcStudyItems) << "sentence texts not loaded:" << why;
    // The state is reset before the signal goes out. A slot may start a new run at once, but must
    // pass both start and count, as the old values are gone.
    ++_run;
    _loading = false;
    _start = -1;
    _count = -1;
    ProcessIndicator::shared()->setVisible(false);
    emit loadFailed();
}

void StudyItemManager::onTextLoaded(quint64 run, const QString &text)
{
    if (run != _run)
        return;
    ProcessIndicator::shared()->setVisible(true);
    _items.append(extractStudyItem(text));
    ++_start;
    // With an empty list, start 5 and count 3, words 5, 6 and 7 are loaded, and _start is 8 when
    // the list is published.
    if (_items.size() >= _count) {
        StudyData::setQuizItems(_items);
        onCompleteInit();
        return;
    }
    loadNext(run);
}

void StudyItemManager::onCompleteInit()
{
    ++_run;
    _loading = false;
    ProcessIndicator::shared()->setVisible(false);
    _start = -1;
    _count = -1;
    emit initCompleted();
}

void StudyItemManager::dispose()
{
    _items.clear();
    if (_loading) {
        ++_run;
        _loading = false;
        _start = -1;
        _count = -1;
        ProcessIndicator::shared()->setVisible(false);
    }
}
