/*
 * Drives the study list from loading to leaving. The loader's signals fill the row model and then
 * set _ready, which most buttons wait for. A press writes the chosen positions and the start
 * position into StudyData, sets the autoplay flag and emits navigate through go(). StudyData and
 * CacheSaveData therefore have to be written before go() is called. Once _left is set, further
 * presses are ignored.
 */
#include "view/screens/StudyListScreen.h"

#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/StudyData.h"
#include "manager/ReviewBooking.h"
#include "manager/StudyListLoader.h"
#include "net/FileManager.h"
#include "net/NetManager.h"
#include "platform/api/Platform.h"
#include "utils/BinaryScale.h"
#include "utils/NotificationsHelper.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AlarmSettingDialog.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/StudyListModel.h"
#include "view/screens/MainScreen.h"

#include <QLoggingCategory>
#include <QTimer>

Q_LOGGING_CATEGORY(lcStudyListScreen, "vembrik.study.list.screen")

namespace {

QList<int> allPositions(int count)
{
    QList<int> seq;
    for (int i = 0; i < count; ++i)
        seq.append(i);
    return seq;
}

} // namespace

// Members are initialised in the order the header declares them, so _files exists by the time the
// loader receives it. A failed load just raises the stopped flag; the rows already appended stay
// and pressRetry() can resume.
StudyListScreen::StudyListScreen(QObject *parent)
    : BaseScreen(parent)
    , _files(new FileManager(this, Root::netManager() ? Root::netManager()->network() : nullptr))
    , _loader(new StudyListLoader(Root::netManager(), _files, this))
    , _rows(new StudyListModel(this))
{
    connect(_loader, &StudyListLoader::itemsReset, _rows, &StudyListModel::clear);
    connect(_loader, &StudyListLoader::rowLoaded, this,
            [this](int, const StudyListItem &item) { onRowLoaded(item); });
    connect(_loader, &StudyListLoader::loadCompleted, this, &StudyListScreen::onLoadCompleted);
    connect(_loader, &StudyListLoader::loadFailed, this, [this] { setStopped(true); });
}

StudyListScreen::~StudyListScreen() = default;

void StudyListScreen::initialize()
{
    _isFavorList = CacheSaveData::isFavorList();
    if (_isFavorList) {
        _listTitle = QStringLiteral("My List");
    } else {
        _listTitle = QStringLiteral("Set ") + QString::number(StudyData::currentSet() + 1);
        LocalSaveData::setLatestStudyLesson(StudyData::currentLesson());
    }
    setTitle(_listTitle);

    // Drops the selection left from an earlier visit but keeps the current item's position.
    StudyData::selectItems({}, StudyData::currentStudyItemSeq());
    _selectionOrder.clear();
    _mode = MODE_SHOW_STUDY;
    _rows->setSelectionMode(false);
    emit modeChanged();

    if (!_loader->setData(_isFavorList)) {
        // My List without favourites: nothing to show, straight back.
        QTimer::singleShot(0, this, [this] {
            if (!_left)
                go(MainScreen::COMPLETE);
        });
        return;
    }
    // Worked out once per opening; later changes to the review state, as in reviewCancel(), have
    // to edit _bar by hand and emit barChanged.
    _bar = StudyListBar::fromReviewState(StudyData::currentPushTime(), StudyData::getRepeatCount(),
                                         mask(), _isFavorList, AppSettings::nowTime());
    emit barChanged();
}

void StudyListScreen::dispose()
{
    stopLoading();
    _left = true;
}

void StudyListScreen::stopLoading()
{
    // The spinner is hidden only when this loading is still running, so the question has to come
    // before cancel().
    if (_loader->isLoading())
        Root::loaderInd()->setVisible(false);
    _loader->cancel();
    setStopped(false);
}

int StudyListScreen::mask() const
{
    if (_isFavorList)
        return StudyListBar::NO_MASK;
    // For a set the progress becomes a number: ten studied items are ten one bits, 1023, which
    // equals ALL_STUDIED.
    return BinaryScale::toDecimal(StudyData::currentStudyProgress());
}

QString StudyListScreen::backLabel() const
{
    return _mode == MODE_MULTI_SEL ? SELECTION_BACK_LABEL : QString();
}

QString StudyListScreen::backName() const
{
    return _mode == MODE_MULTI_SEL ? QStringLiteral("선택 취소") : QStringLiteral("뒤로");
}

void StudyListScreen::setTitle(const QString &title)
{
    if (_title == title)
        return;
    _title = title;
    emit titleChanged();
}

void StudyListScreen::go(const QString &signal)
{
    // Set before the signal, so a press or back key that arrives while navigate is being handled
    // finds the screen already left.
    _left = true;
    emit navigate(signal);
}

void StudyListScreen::onRowLoaded(const StudyListItem &item)
{
    _rows->append(item);
}

void StudyListScreen::onLoadCompleted()
{
    setStopped(false);
    _ready = true;
    emit readyChanged();
}

void StudyListScreen::setStopped(bool stopped)
{
    if (_stopped == stopped)
        return;
    _stopped = stopped;
    emit stoppedChanged();
}

void StudyListScreen::pressRetry()
{
    if (!_stopped || _left)
        return;
    // When resume() returns false the stopped flag stays up, and the retry can be pressed again.
    if (_loader->resume())
        setStopped(false);
}

void StudyListScreen::pressRow(int position)
{
    if (!_ready || _left || position < 0 || position >= _rows->rowCount())
        return;
    if (_mode == MODE_MULTI_SEL) {
        const bool select = !_rows->isSelected(position);
        _rows->setSelected(position, select);
        if (select)
            _selectionOrder.append(position);
        else
            _selectionOrder.removeAll(position);
        // Items play in the order they were pressed, not in list order. Pressing rows 4, 1 and 7
        // stores 4, 1, 7 and starts at 4; pressing 4 again leaves 1, 7 and starts at 1. An empty
        // selection starts at 0.
        StudyData::selectItems(_selectionOrder,
                               _selectionOrder.isEmpty() ? 0 : _selectionOrder.first());
        return;
    }
    // Outside selection mode the pager gets the whole list and opens at the pressed row: row 3 of
    // ten gives positions 0 to 9 with start 3.
    StudyData::selectItems(allPositions(_rows->rowCount()), position);
    // The pager waits for its play button.
    CacheSaveData::setAutoPlay(false);
    _ready = false;
    emit readyChanged();
    go(MainScreen::STUDY_ITEM_SCREEN);
}

void StudyListScreen::pressPlayAll()
{
    if (!_ready || _left || _mode != MODE_SHOW_STUDY)
        return;
    const double pushTime = StudyData::currentPushTime();
    const double now = AppSettings::nowTime();
    // A review time still ahead would be lost by playing, so the user is asked first. With no
    // booking pushTime is 0, the difference is negative and play starts at once.
    if (!_isFavorList && pushTime - now > 0) {
        auto *dialog = new ConfirmDialog(CONFIRM_TITLE, PLAY_ALL_QUESTION);
        // The dialog can outlive the screen, so both callbacks check a guarded pointer instead of
        // using this directly.
        QPointer<StudyListScreen> self(this);
        dialog->setYesCallback([self] {
            if (self)
                self->reviewCancel([self] {
                    if (self)
                        self->startPlayAll();
                });
        });
        dialog->show();
        return;
    }
    // The review time has passed, so its reminder is withdrawn without a question.
    if (!_isFavorList && pushTime > 0 && now > pushTime)
        cancelReminder();
    startPlayAll();
}

void StudyListScreen::startPlayAll()
{
    CacheSaveData::setAutoPlay(true);
    LocalSaveData::setLatestRepeatMode(1);
    StudyData::selectItems(allPositions(_rows->rowCount()), 0);
    go(MainScreen::STUDY_ITEM_SCREEN);
}

void StudyListScreen::pressCancel()
{
    if (!_ready || _left || !_bar.cancelVisible)
        return;
    auto *dialog = new ConfirmDialog(CONFIRM_TITLE, CANCEL_QUESTION);
    QPointer<StudyListScreen> self(this);
    dialog->setYesCallback([self] {
        if (self)
            self->reviewCancel({});
    });
    dialog->show();
}

// Static: the screen may be gone by the time a cancel's follow-up returns.
void StudyListScreen::cancelReminder()
{
    if (NotificationsHelper *helper = Root::notiHelper())
        helper->cancel(NotificationsHelper::setNotificationId(StudyData::currentMonth(),
                                                              StudyData::currentDay()));
}

// Ends the booking: the bar and StudyData change first, then the store, then the rows, and last
// the follow-up if there is one. The set is kept as fully studied with its repeat count and review
// time 0, so the next opening offers the reserve button. Until then reserveVisible stays as it
// was.
void StudyListScreen::reviewCancel(std::function<void()> followUp)
{
    Root::loaderInd()->setVisible(true);
    _bar.cancelVisible = false;
    _bar.reviewText.clear();
    _bar.playAllPicture = StudyListBar::PLAY_STUDY;
    emit barChanged();

    const int repeat = StudyData::getRepeatCount();
    StudyData::selectSet(StudyData::currentDay(), StudyData::currentSet(), 0);
    StudyData::setStudyProgress(StudyListBar::ALL_STUDIED);

    // The callback sets this through a reference and it is read right after the call, so the
    // callback has to run before updateProgressData returns.
    bool stored = false;
    QPointer<StudyListScreen> self(this);
    if (AppDB *db = Root::appDB()) {
        db->updateProgressData(StudyData::currentMonth(), StudyData::currentDay(),
                               StudyListBar::ALL_STUDIED, repeat, 0, [&stored, self, followUp] {
                                   // Noted before the screen check: the write counts even when the
                                   // screen has gone, and the reminder must still be withdrawn.
                                   stored = true;
                                   if (!self)
                                       return;
                                   // Unstudied until the list is opened again.
                                   self->_rows->setAllComplete(false);
                                   StudyData::setStudyList(self->_rows->items());
                                   if (followUp)
                                       followUp();
                                   Root::loaderInd()->setVisible(false);
                               });
    }
    // The reminder goes once the review time has: an app stopped between the
    // two leaves a reminder with nothing booked, which the next start withdraws
    // (the other way round it would leave a booked set that no reminder keeps).
    if (stored)
        cancelReminder();
    if (!stored) {
        // The store said nothing: stay here, but not behind the spinner.
        qCWarning(lcStudyListScreen) << "review cancel not stored";
        Root::loaderInd()->setVisible(false);
    }
}

void StudyListScreen::pressReserve()
{
    // Another open pop-up blocks the dialog, so two presses cannot stack two of them.
    if (!_ready || _left || !_bar.reserveVisible || PopUpManager::instance()->count() > 0)
        return;
    if (_reserveDialog)
        _reserveDialog->deleteLater(); // closed by the back key, unanswered
    _reserveDialog = new AlarmSettingDialog(StudyData::getRepeatCount(), true, this);
    connect(_reserveDialog, &AlarmSettingDialog::close, this, &StudyListScreen::onReserveClosed);
    _reserveDialog->show();
}

void StudyListScreen::onReserveClosed(double answer)
{
    if (_reserveDialog) {
        // The pop-up has to leave the layer before backKey() below, which would otherwise just
        // close pop-ups and stay on the list. deleteLater is used because the dialog is still
        // emitting close.
        PopUpManager::instance()->removePopUp(_reserveDialog);
        _reserveDialog->deleteLater();
    }
    ReviewBooking(Root::appDB(), Root::notiHelper())
        .book(ReviewBooking::currentSet(), StudyData::getRepeatCount(), answer);
    backKey();
}

void StudyListScreen::pressPlaySelected()
{
    if (!_ready || _left)
        return;
    // The first press enters selection mode and the second plays. The positions need no writing
    // here, since pressRow() has stored them in StudyData after each change.
    if (_mode == MODE_SHOW_STUDY) {
        _mode = MODE_MULTI_SEL;
        _selectionOrder.clear();
        _rows->clearSelection();
        _rows->setSelectionMode(true);
        setTitle(QString());
        emit modeChanged();
        return;
    }
    if (_selectionOrder.isEmpty()) {
        Platform::toast()->show(NOTHING_SELECTED);
        return;
    }
    CacheSaveData::setAutoPlay(true);
    LocalSaveData::setLatestRepeatMode(1);
    go(MainScreen::STUDY_ITEM_SCREEN);
}

void StudyListScreen::leaveSelectionMode()
{
    _mode = MODE_SHOW_STUDY;
    _selectionOrder.clear();
    _rows->clearSelection();
    _rows->setSelectionMode(false);
    StudyData::selectItems({}, StudyData::currentStudyItemSeq());
    setTitle(_listTitle);
    emit modeChanged();
}

void StudyListScreen::pressSettings()
{
    // Does not ask for _ready, so settings can be opened while rows are still loading.
    if (_left)
        return;
    go(MainScreen::SETTINGS_SCREEN);
}

// One press undoes one layer: open pop-ups first, then selection mode, then the screen itself.
void StudyListScreen::backKey()
{
    PopUpManager *layer = PopUpManager::instance();
    if (layer->count() > 0) {
        layer->removeAll();
        return;
    }
    if (_left)
        return;
    stopLoading();
    if (_mode == MODE_MULTI_SEL) {
        leaveSelectionMode();
        return;
    }
    Root::loaderInd()->setVisible(false);
    // The list is emptied on this way out; the ways into the pager leave it in place for playing.
    StudyData::setStudyList({});
    go(MainScreen::COMPLETE);
}
