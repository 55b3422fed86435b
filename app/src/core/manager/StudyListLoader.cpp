/*
 * Builds the rows of a study list strictly in order, as each text's callback starts the next step.
 * For the word at _position the nag text creates the row, then the sentence text completes it and
 * moves _position on. Stored and downloaded files meet in onFileDownloaded, which reads the text.
 * setData, cancel and fail raise _run, so late callbacks are dropped. After a failure resume goes
 * on at the same word; after a cancel only setData starts again.
 */
#include "manager/StudyListLoader.h"
#include "manager/ManagerLog.h"

#include "appdata/AppSettings.h"
#include "appdata/StudyData.h"
#include "base/ContentPaths.h"
#include "manager/CacheRecorder.h"
#include "manager/StudyItemManager.h"
#include "net/ContentUrl.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "net/StoragePath.h"
#include "platform/api/Platform.h"
#include "utils/ProcessIndicator.h"

#include <QLoggingCategory>

StudyListLoader::StudyListLoader(NetManager *net, FileManager *files, QObject *parent)
    : QObject(parent), _net(net), _files(files)
{}

bool StudyListLoader::setData(bool isFavorList)
{
    ++_run;
    _loadCanceled = false;
    _stopped = false;
    _isFavorList = isFavorList;
    _items.clear();
    _position = 0;
    emit itemsReset();

    if (isFavorList) {
        if (StudyData::favorIdxWords().isEmpty())
            return false;
        // A mask left from a day's set would otherwise be applied to the favourites by row
        // position.
        StudyData::clearStudyProgress();
        _wordIdx.clear();
        // Favourites outside the range of ENG_SEQ are skipped, so a row's position can differ from
        // its place in the favourites.
        for (int idx : std::as_const(StudyData::favorIdxWords())) {
            if (idx >= 0 && idx < AppSettings::ENG_SEQ().size())
                _wordIdx.append(idx);
        }
    } else {
        StudyData::getStudyProgress();
        createWordIdx();
    }

    _loading = true;
    ProcessIndicator::shared()->setVisible(true);
    // Without a valid word there is no callback to wait for: the empty list is published and
    // loadCompleted emitted before setData returns.
    if (_wordIdx.isEmpty())
        finish();
    else
        getTextData(NAG);
    return true;
}

void StudyListLoader::cancel()
{
    ++_run;
    _loadCanceled = true;
    _loading = false;
    _stopped = false;
}

// Works only after fail, which leaves _position and _items as they were. With _position 3, four
// items mean that row 3 has its nag text and only the sentence text is asked for; three items mean
// that the row starts with its nag text.
bool StudyListLoader::resume()
{
    if (!_stopped || _loadCanceled || _position >= _wordIdx.size())
        return false;
    _stopped = false;
    _loading = true;
    ProcessIndicator::shared()->setVisible(true);
    // The row's nag text may be in already and only its sentence text missing.
    getTextData(_items.size() > _position ? SEN : NAG);
    return true;
}

void StudyListLoader::createWordIdx()
{
    if (!_wordIdx.isEmpty())
        return;
    for (int k = 0; k < 10; ++k) {
        const int idx = StudyData::wordIndex(StudyData::currentMonth(), StudyData::currentDay(), k);
        // The last month holds a single lesson; its other sets have no words.
        if (idx >= 0 && idx < AppSettings::ENG_SEQ().size())
            _wordIdx.append(idx);
    }
}

void StudyListLoader::getTextData(const QString &kind)
{
    const int idxWord = _wordIdx.at(_position);
    const QString path =
        kind == NAG ? ContentPaths::nagTextPath(idxWord) : ContentPaths::senTextPath(idxWord);
    const quint64 run = _run;
    if (path.isEmpty()) {
        fail(run, QStringLiteral("no text for word %1").arg(idxWord));
        return;
    }
    if (FileManager::checkFileExit(path) && FileManager::checkStored(path)) {
        // Passing false allows one download if the read fails; a file that was just fetched passes
        // true and ends in fail.
        onFileDownloaded(run, kind, StoragePath::toUrl(path), false);
        return;
    }
    download(run, kind, path);
}

void StudyListLoader::download(quint64 run, const QString &kind, const QString &path)
{
    _files->downLoadFile(
        path, ContentUrl::remoteUrl(path), this,
        [this, run, kind](const QString &url) { onFileDownloaded(run, kind, url, true); },
        [this, run](const QString &report) { fail(run, report); });
}

void StudyListLoader::onFileDownloaded(quint64 run, const QString &kind, const QString &url,
                                       bool fetched)
{
    if (dropped(run))
        return;
    // The nag text is recorded for a stored copy too, not just after a download. Sentence texts
    // are not recorded here.
    if (kind == NAG)
        deleteOldFile(_wordIdx.at(_position));
    _net->loadURL(
        url, this,
        [this, run, kind](const QString &text) {
            if (dropped(run))
                return;
            if (kind == NAG)
                onLoadedNagTxtFile(text);
            else
                onLoadedSenTxtFile(text);
        },
        [this, run, kind, url, fetched](const QString &report) {
            if (dropped(run))
                return;
            // A stored copy that cannot be read (or was evicted meanwhile) is
            // fetched again once; the download replaces it whole.
            if (!fetched) {
                qCInfo(lcStudyList) << "stored text unreadable, fetching again:" << report;
                // The url points into the storage here, so it is turned back into the relative
                // path, which serves as both the target and the path on the server.
                download(run, kind, StoragePath::relativeOf(url));
                return;
            }
            Platform::toast()->show(FileManager::NETWORK_TOAST);
            fail(run, report);
        });
}

void StudyListLoader::fail(quint64 run, const QString &why)
{
    if (dropped(run) || !_loading)
        return;
    qCWarning(lcStudyList) << "study list not loaded:" << why;
    // Outdates the callbacks of this run. Whoever resumes does so under the new number.
    ++_run;
    _loading = false;
    _stopped = true;
    ProcessIndicator::shared()->setVisible(false);
    emit loadFailed();
}

// Deletes nothing itself: it reports the word to the cache list for nag texts, which keeps the
// bound.
void StudyListLoader::deleteOldFile(int idxWord)
{
    CacheRecorder::record(CacheRecorder::Kind::NagText, idxWord);
}

void StudyListLoader::onLoadedNagTxtFile(const QString &text)
{
    const int idxWord = _wordIdx.at(_position);
    // With a mask of "1", "0", row 0 counts as studied and row 1 does not; row 2, past its end,
    // counts as studied.
    const QStringList &mask = StudyData::currentStudyProgress();
    // My List has no mask: every row counts as studied.
    const bool complete = _position < mask.size() ? mask.at(_position) != QLatin1String("0") : true;
    const bool favor = StudyData::favorIdxWords().contains(idxWord);
    _items.append(
        StudyListItem(idxWord, StudyItemManager::extractStudyItem(text), complete, favor));
    getTextData(SEN);
}

void StudyListLoader::onLoadedSenTxtFile(const QString &text)
{
    const StudyItem sentence = StudyItemManager::extractStudyItem(text);
    // The last item is the row that onLoadedNagTxtFile appended for this same _position, because
    // only one text is under way at a time. The reference must not be used after the next append,
    // which may move the items.
    StudyListItem &item = _items.last();
    item.sentenceText = sentence.content;
    item.title = sentence.title;
    item.pron = sentence.pron;
    emit rowLoaded(_position, item);

    ++_position;
    if (_position >= _wordIdx.size())
        finish();
    else
        getTextData(NAG);
}

void StudyListLoader::finish()
{
    _loading = false;
    ProcessIndicator::shared()->setVisible(false);
    // Published before the signal, so that slots of loadCompleted already find the new list in
    // StudyData.
    StudyData::setStudyList(_items);
    emit loadCompleted();
}
