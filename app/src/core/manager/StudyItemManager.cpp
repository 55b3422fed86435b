#include "manager/StudyItemManager.h"
#include "manager/ManagerLog.h"

#include "manager/StudyTextRules.h"

#include "appdata/StudyData.h"
#include "net/ContentPaths.h"
#include "net/ContentUrl.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "net/StoragePath.h"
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
        qCWarning(lcStudyItems) << "no sentence text for word" << _start;
        ++_run;
        _loading = false;
        ProcessIndicator::shared()->setVisible(false);
        return;
    }
    auto read = [this, run](const QString &url) {
        if (run != _run)
            return;
        _net->loadURL(url, this, [this, run](const QString &text) { onTextLoaded(run, text); });
    };
    if (FileManager::checkFileExit(path))
        read(StoragePath::toUrl(path));
    else
        _files->downLoadFile(path, ContentUrl::remoteUrl(path), this, read);
}

void StudyItemManager::onTextLoaded(quint64 run, const QString &text)
{
    if (run != _run)
        return;
    ProcessIndicator::shared()->setVisible(true);
    _items.append(extractStudyItem(text));
    ++_start;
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
