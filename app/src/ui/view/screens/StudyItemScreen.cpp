/*
 * Shows the words of a study set or the favourites as a row of cards, with a dock that plays the
 * current one. After initialize() the view drives the start: transitionCompleted() fills the first
 * card and asks for the dock to slide in, and dockShown() then connects playback and the media
 * session. Page turns come from dragging, keys or the end of a sound, and all lock the dock until
 * the new card is ready. A loaded text or a finished sound records the word as studied, and a
 * completed set leads to the review chooser. leave() tears everything down, after which _leaving
 * turns late events away.
 */
#include "view/screens/StudyItemScreen.h"

#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppEvents.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/StudyData.h"
#include "manager/ReviewBooking.h"
#include "platform/api/MediaSessionService.h"
#include "platform/api/Platform.h"
#include "platform/api/ToastService.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/PopUpManager.h"
#include "view/container/StudyItemContainer.h"
#include "view/fx/PlayDock.h"
#include "view/renderer/StudyItemPageModel.h"
#include "view/screens/MainScreen.h"

#include <QLoggingCategory>
#include <QUrl>

#include <utility>

Q_LOGGING_CATEGORY(lcPager, "vembrik.pager")

namespace {
// Read once in the constructor, so a new value applies only to screens built afterwards.
int nextPageDelayMs = StudyItemScreen::NEXT_PAGE_DELAY_MS;
} // namespace

void StudyItemScreen::setNextPageDelay(int ms)
{
    nextPageDelayMs = ms;
}

StudyItemScreen::StudyItemScreen(QObject *parent)
    : BaseScreen(parent), _pages(new StudyItemPageModel(this))
{
    _delayedPlay.setSingleShot(true);
    // A coarse timer may fire up to 5 % early; the pause is a full second.
    _delayedPlay.setTimerType(Qt::PreciseTimer);
    _delayedPlay.setInterval(nextPageDelayMs);
    connect(&_delayedPlay, &QTimer::timeout, this, [this] {
        StudyItemContainer *card = currentCard();
        // The dock is null once the screen has been left, and the card is null when there are no
        // pages.
        if (!_dock || !card)
            return;
        _dock->setCurrentIdxWord(card->idxWord());
        _dock->playSound();
    });
}

StudyItemScreen::~StudyItemScreen() = default;

// The word "a&b" becomes q=a%26b, so the & cannot end the parameter early. Strict mode keeps QUrl
// from correcting the finished text.
QUrl StudyItemScreen::dictionarySearchUrl(const QString &word)
{
    // Percent-encode the word ourselves: "+", "&" and "=" must stay part of it.
    return QUrl(AppSettings::DICTIONARY_BASE() + QStringLiteral("search.do?q=") +
                    QString::fromLatin1(QUrl::toPercentEncoding(word)) + QStringLiteral("&dic=eng"),
                QUrl::StrictMode);
}

QString StudyItemScreen::favorName() const
{
    return isFavor() ? QStringLiteral("My List에서 빼기") : QStringLiteral("My List에 넣기");
}

StudyItemContainer *StudyItemScreen::currentCard() const
{
    // Null when the page number lies outside the list, for instance with no cards at all; callers
    // must check.
    return _cards.value(_pageNum, nullptr);
}

void StudyItemScreen::initialize()
{
    // Favourites are not a set of a day, so no progress mask is read for them.
    if (!CacheSaveData::isFavorList())
        StudyData::getStudyProgress();
    const QList<int> &seq = StudyData::selectedItemsSEQ();
    const QList<StudyListItem> &items = StudyData::curStudyListItems();
    // indexOf() gives -1 for a word that is not in the selection, and the screen then opens on the
    // first page.
    _pageNum = std::max(0, int(seq.indexOf(StudyData::currentStudyItemSeq())));
    for (int position : seq) {
        // A position outside the list yields a default item, so cards, favourite flags and the
        // selected sequence keep the same length and share one page index.
        const StudyListItem item = items.value(position);
        auto *card = new StudyItemContainer(item, this);
        card->setObjectName(QStringLiteral("card%1").arg(_cards.size()));
        connect(card, &StudyItemContainer::showWeb, this, &StudyItemScreen::showWeb);
        _cards.append(card);
        _arrFavor.append(item.isFavor);
    }
    _pages->setCards(_cards);
    setTitle(true);
    emit pageNumChanged();

    _dock = new PlayDock(this);
    _dock->setObjectName(QStringLiteral("playDock"));
    connect(_dock, &PlayDock::contentModeChanged, this, [this](const QString &mode) {
        StudyData::setCurrentContentMode(mode);
        // Only the card on show is updated now; the others call setContentText() when their page
        // comes up.
        if (StudyItemContainer *card = currentCard())
            card->setContentText();
    });
    emit dockChanged();
    _activation = connect(AppEvents::instance(), &AppEvents::activated, this, [this] {
        if (StudyItemContainer *card = currentCard())
            card->refresh();
    });
    // Sent after the cards are in the model, so the view has the page it is told to jump to.
    emit jumpRequested(_pageNum);
    emit favorChanged();
}

void StudyItemScreen::transitionCompleted()
{
    StudyItemContainer *card = currentCard();
    if (!card || !_dock || _leaving)
        return;
    card->setData();
    card->activeContainer();
    // Must come before setContentText(), or a text that loads at once would not be counted as
    // studied.
    listenTo(card);
    card->setContentText();
    _dock->setCurrentIdxWord(card->idxWord());
    _dock->show();
    emit dockSlideRequested();
}

void StudyItemScreen::dockShown()
{
    if (!_dock || _leaving)
        return;
    // A repeated call must not connect twice, or one finished sound would be handled as two.
    connect(_dock, &PlayDock::completePlay, this, &StudyItemScreen::onCompletePlay,
            Qt::UniqueConnection);
    // Now, with nothing moving, rather than on the first sound's start.
    _dock->prepare();
    startMediaSession();
    if (CacheSaveData::isAutoPlay())
        _dock->playSound();
}

void StudyItemScreen::startMediaSession()
{
    MediaSessionService *session = Platform::mediaSession();
    // Does nothing without a session, and a second call does not connect the buttons again.
    if (!session || _mediaSession)
        return;
    _mediaSession = session;
    connect(session, &MediaSessionService::playPauseRequested, this, [this] {
        if (_dock)
            _dock->pressPlay();
    });
    connect(session, &MediaSessionService::nextRequested, this, [this] { turnPage(1); });
    connect(session, &MediaSessionService::previousRequested, this, [this] { turnPage(-1); });
    connect(session, &MediaSessionService::stopRequested, this, [this] {
        // Stop from the system only pauses; the dock stays usable.
        if (_dock)
            _dock->pauseSound();
    });
    connect(_dock, &PlayDock::isPlayChanged, this, [this] {
        if (_mediaSession && _dock)
            _mediaSession->setPlaying(_dock->isPlay());
    });
    // Playback is announced only after the handlers are connected, so the first button press
    // already has a receiver.
    session->setCanPlay(true);
    updateTrack();
}

void StudyItemScreen::updateTrack()
{
    StudyItemContainer *card = currentCard();
    if (_mediaSession && card)
        _mediaSession->setTrack(card->title().trimmed(), card->trans().trimmed());
}

// At most one card is listened to: the old connection is cut first, and null leaves none. This
// keeps neighbouring cards, prepared in advance, from counting as studied.
void StudyItemScreen::listenTo(StudyItemContainer *card)
{
    disconnect(_textLoaded);
    _listening = card;
    if (card)
        _textLoaded =
            connect(card, &StudyItemContainer::textLoaded, this, &StudyItemScreen::onTextLoaded);
}

bool StudyItemScreen::maskComplete() const
{
    const QStringList &mask = StudyData::currentStudyProgress();
    // The length is tested too, since an empty or short mask holds no "0" either and would pass as
    // complete.
    return mask.size() == StudyData::ITEMS_PER_SET && !mask.contains(QStringLiteral("0"));
}

void StudyItemScreen::onTextLoaded()
{
    if (sender() == _listening)
        recordStudied();
}

void StudyItemScreen::recordStudied()
{
    if (CacheSaveData::isFavorList())
        return;
    // On false neither the repeat count nor the database is touched, so calling this again for the
    // same word, from the text and then from the sound, is allowed for.
    if (!StudyData::setSubProgressOn())
        return;
    if (maskComplete()) {
        // Only noted here; onCompletePlay() acts on it, so the chooser waits until the last sound
        // has ended.
        _isLastStudy = true;
        if (!_isAlreadyAddRepeat) {
            // Shared with completeSet(), so the two together count one repeat and not two.
            _isAlreadyAddRepeat = true;
            StudyData::addRepeatCount();
        }
    }
    if (AppDB *db = Root::appDB()) {
        const int month = StudyData::currentMonth();
        const int day = StudyData::currentDay();
        const int progress = StudyData::progressTblData().value(day).progress;
        db->updateProgressData(month, day, progress, StudyData::getRepeatCount());
    }
}

void StudyItemScreen::readyCard(StudyItemContainer *card)
{
    if (!card)
        return;
    // Data is filled in once per card, while activation is repeated because a finished turn
    // deactivates the other cards.
    if (!card->isSetted())
        card->setData();
    card->activeContainer();
}

void StudyItemScreen::pageTurnStarted(int index)
{
    if (_leaving)
        return;
    // No card counts while the pages move; the one that comes to rest is listened to again.
    listenTo(nullptr);
    if (_dock) {
        _dock->setIsEnabled(false);
        _dock->setIslocked(true);
        _dock->setSliding(true);
    }
    // Prepares the target and both neighbours. For index 0 this tries pages -1, 0 and 1; the
    // lookup gives null for -1 and readyCard() skips it.
    for (int page = index - 1; page <= index + 1; ++page)
        readyCard(_cards.value(page, nullptr));
}

// Settles the dock and cards on the given page. A key turn passes here twice: going from page 3 to
// 4, turnPage() calls it first, which changes the page but leaves the dock sliding, and the view's
// report at rest then finds page 4 already current and ends the sliding.
void StudyItemScreen::pageTurnFinished(int page)
{
    // A key's turn is finished at once, but its page moves on until the view
    // reports it at rest (the next call).
    const bool moving = std::exchange(_keyTurnMoving, false);
    StudyItemContainer *card = _cards.value(page, nullptr);
    if (!card || _leaving)
        return;
    listenTo(card);
    if (_dock)
        _dock->setCurrentIdxWord(card->idxWord());
    // Also reached when a drag falls back to its old page or an automatic turn comes to rest. The
    // page is already set up, so the sound is not reset and only the dock is released.
    if (page == _pageNum) {
        setTitle(false);
        if (_dock) {
            _dock->setIsEnabled(true);
            _dock->setIslocked(false);
            _dock->setSliding(moving);
        }
        return;
    }
    if (_dock) {
        // Drops the old page's sound before the dock is unlocked for the new one.
        _dock->resetSound();
        _dock->setIsEnabled(true);
        _dock->setIslocked(false);
    }
    setPage(page);
    readyCard(card);
    card->setContentText();
    for (StudyItemContainer *other : std::as_const(_cards)) {
        if (other != card)
            other->deactiveContainer();
    }
    if (_dock)
        _dock->setSliding(moving);
}

void StudyItemScreen::setPage(int page)
{
    _pageNum = page;
    // Keeps the shared current word in step with the page, which is where initialize() looks for
    // the page to open.
    StudyData::setCurrentStudyItemSeq(StudyData::selectedItemsSEQ().value(page));
    // A pending star flip belongs to the page it was pressed on.
    _starFlipped = false;
    setTitle(false);
    updateTrack();
    emit pageNumChanged();
    emit favorChanged();
}

void StudyItemScreen::setTitle(bool opening)
{
    // The opening title has one space more, so "   1/20" and the later "  1/20" differ and the
    // first settled page still emits titleChanged.
    const QString spaces = opening ? QStringLiteral("   ") : QStringLiteral("  ");
    const QString title =
        spaces + QString::number(_pageNum + 1) + QLatin1Char('/') + QString::number(_cards.size());
    if (title == _title)
        return;
    _title = title;
    emit titleChanged();
}

void StudyItemScreen::turnPage(int delta)
{
    const int page = _pageNum + delta;
    // A locked dock means a turn is under way, so further presses are dropped, as are steps beyond
    // either end.
    if (_leaving || page < 0 || page >= _cards.size() || (_dock && _dock->islocked()))
        return;
    // The dock takes a press at once, but a sound waits for the view to
    // report the page at rest.
    pageTurnStarted(page);
    emit scrollRequested(page);
    _keyTurnMoving = true;
    pageTurnFinished(page);
}

void StudyItemScreen::onCompletePlay()
{
    if (_leaving || !_dock)
        return;
    // Sounds shorter than the card's reveal end before its text has faded in;
    // the item was played through all the same.
    if (_listening && _listening == currentCard())
        recordStudied();
    // Tested before the repeat modes: a set just completed opens the chooser instead of playing
    // on.
    if (!CacheSaveData::isFavorList() && _isLastStudy && maskComplete()) {
        _isLastStudy = false;
        completeSet();
        return;
    }
    if (CacheSaveData::isRepeatAll()) {
        // Repeating all ends on the last page and does not wrap to the first.
        if (_pageNum >= _cards.size() - 1)
            return;
        // An automatic turn is a page turn like a drag: the dock stays dimmed
        // and locked until the view reports the scroll at rest.
        pageTurnStarted(_pageNum + 1);
        // The page is set before the scroll is requested, so the view's report at rest matches
        // _pageNum and merely unlocks the dock.
        setPage(_pageNum + 1);
        emit scrollRequested(_pageNum);
        StudyItemContainer *card = currentCard();
        readyCard(card);
        listenTo(card);
        card->setContentText();
        for (StudyItemContainer *other : std::as_const(_cards)) {
            if (other != card)
                other->deactiveContainer();
        }
        _dock->resetSound();
        // The next sound starts after the pause, from the timer's handler in the constructor,
        // which picks up the new card.
        _delayedPlay.start();
        return;
    }
    if (CacheSaveData::isRepeatOne()) {
        _dock->resetSound();
        if (StudyItemContainer *card = currentCard())
            _dock->setCurrentIdxWord(card->idxWord());
        _dock->playSound();
    }
}

void StudyItemScreen::completeSet()
{
    // While the booked review time still lies ahead, or is exactly now, finishing the set again
    // books nothing new.
    if (StudyData::currentPushTime() - AppSettings::nowTime() >= 0) {
        qCInfo(lcPager) << "복습시간 전 학습완료함";
        return;
    }
    qCInfo(lcPager) << "학습완료 - 복습 타이머 시작";
    if (!_isAlreadyAddRepeat) {
        _isAlreadyAddRepeat = true;
        StudyData::addRepeatCount();
    }
    auto *chooser = new AlarmSettingDialog(StudyData::getRepeatCount(), false, this);
    chooser->setObjectName(QStringLiteral("reviewChooser"));
    connect(chooser, &AlarmSettingDialog::close, this, [this, chooser](double answer) {
        PopUpManager::instance()->removePopUp(chooser);
        // Deleted later because this handler runs inside the chooser's own signal.
        chooser->deleteLater();
        ReviewBooking(Root::appDB(), Root::notiHelper())
            .book(ReviewBooking::currentSet(), StudyData::getRepeatCount(), answer);
        // Torn down before navigating, so no sound or media button acts while the study room
        // opens.
        leave();
        emit navigate(MainScreen::STUDY_ROOM_SCREEN);
    });
    chooser->show();
}

void StudyItemScreen::pressFavor()
{
    StudyItemContainer *card = currentCard();
    AppDB *db = Root::appDB();
    if (!card || !db || _leaving)
        return;
    const bool adding = !isFavor();
    // Shows the press at once; the database callback then stores the real state in _arrFavor and
    // drops the flip.
    _starFlipped = !_starFlipped;
    emit favorChanged();
    // The page is captured because the learner may have turned on before the database answers. The
    // result goes to the page that was pressed, and the flip is cleared only if that page is still
    // on show.
    const int page = _pageNum;
    const int idxWord = card->idxWord();
    if (adding) {
        db->insertFavorData(idxWord, [this, page](const AppDB::Rows &) {
            _arrFavor[page] = true;
            if (page == _pageNum)
                _starFlipped = false;
            emit favorChanged();
            Platform::toast()->show(ADDED_TOAST);
        });
        return;
    }
    QList<int> favourites = StudyData::favorIdxWords();
    // Takes out every entry of the word, should it be listed more than once.
    favourites.removeAll(idxWord);
    StudyData::setFavorites(favourites);
    db->deleteFavorData(idxWord, [this, page](const AppDB::Rows &) {
        _arrFavor[page] = false;
        if (page == _pageNum)
            _starFlipped = false;
        emit favorChanged();
        Platform::toast()->show(REMOVED_TOAST);
    });
}

void StudyItemScreen::showWeb(const QString &word)
{
    if (_webOpen || _leaving || word.isEmpty())
        return;
    CacheSaveData::setWebViewOpen(true);
    ProcessIndicator::shared()->setVisible(true);
    _webOpen = true;
    // Closing stays disabled until webLoaded() reports the page.
    _webCloseEnabled = false;
    _dictionaryUrl = dictionarySearchUrl(word);
    emit webChanged();
}

void StudyItemScreen::webLoaded()
{
    if (!_webOpen)
        return;
    ProcessIndicator::shared()->setVisible(false);
    _webCloseEnabled = true;
    emit webChanged();
}

void StudyItemScreen::webFailed()
{
    if (_webOpen)
        closeWeb();
}

void StudyItemScreen::closeWeb()
{
    // An empty address while the web view is open means closing has already begun, so a second
    // request is ignored.
    if (!_webOpen || _dictionaryUrl.isEmpty())
        return;
    _webCloseEnabled = false;
    ProcessIndicator::shared()->setVisible(true);
    // _webOpen stays true until the view confirms with webClosed(), which keeps showWeb() from
    // opening another page meanwhile.
    _dictionaryUrl = QUrl();
    emit webChanged();
    emit webCloseRequested();
}

void StudyItemScreen::webClosed()
{
    ProcessIndicator::shared()->setVisible(false);
    _webOpen = false;
    CacheSaveData::setWebViewOpen(false);
    emit webChanged();
}

void StudyItemScreen::backKey()
{
    // The spinner marks a step still running, such as the dictionary opening or closing, and the
    // key waits for it.
    if (ProcessIndicator::shared()->visible() || _leaving)
        return;
    if (_webOpen) {
        closeWeb();
        return;
    }
    if (AppDB *db = Root::appDB()) {
        // Reloads the favourites from the table for the lists that follow. The callback captures
        // nothing of the screen, so it may run after the screen is gone.
        db->selectAllData(AppDB::FAVOR_WORD_TABLE, [](const AppDB::Rows &rows) {
            QList<int> idxWords;
            if (rows) {
                for (const QVariantMap &row : *rows)
                    idxWords.append(row.value(QStringLiteral("idxWord")).toInt());
            }
            StudyData::setFavorites(idxWords);
        });
    }
    PopUpManager::instance()->removeAll();
    leave();
    emit navigate(CacheSaveData::isFavorList() ? MainScreen::FAVOR_LIST_SCREEN
                                               : MainScreen::STUDY_LIST_SCREEN);
}

// Runs on the way out and again from dispose(); a second pass finds the session and the dock null
// and skips them.
void StudyItemScreen::leave()
{
    // Set first, so whatever the steps below trigger is already ignored by the handlers.
    _leaving = true;
    _delayedPlay.stop();
    disconnect(_activation);
    listenTo(nullptr);
    if (_mediaSession) {
        // Cuts only the connections to this screen; the session belongs to the platform and stays.
        _mediaSession->disconnect(this);
        _mediaSession->setCanPlay(false);
        _mediaSession = nullptr;
    }
    if (_dock) {
        _dock->terminate();
        // Deleted later, in case the dock is still inside one of its own signals.
        _dock->deleteLater();
        // Cleared before dockChanged, so the view reads null and lets go of the old dock.
        _dock = nullptr;
        emit dockChanged();
    }
}

void StudyItemScreen::dispose()
{
    leave();
    // Automatic play is cleared here, so the next visit starts silent unless it is set again.
    CacheSaveData::setAutoPlay(false);
    _pageNum = 0;
}
