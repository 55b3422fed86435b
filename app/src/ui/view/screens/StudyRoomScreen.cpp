/*
 * Shows the lessons of one month as pages of set buttons, with the test button, the notice and the
 * cat beside them. initData() reads the month's progress and quiz rows, stores them in StudyData,
 * and drawBottomSet() builds the strip from there. The current lesson lives in StudyData;
 * scrolling changes it in scrollCompleted(), which reloads when the lesson falls into another
 * month. Leaving goes through leave(), which first cuts the link that redraws the screen when the
 * app comes to the front.
 */
#include "view/screens/StudyRoomScreen.h"

#include "Root.h"
#include "appdata/AppDB.h"
#include "appdata/AppEvents.h"
#include "appdata/AppSettings.h"
#include "appdata/CacheSaveData.h"
#include "appdata/LocalSaveData.h"
#include "appdata/MonthRows.h"
#include "appdata/StudyData.h"
#include "manager/AttendanceManager.h"
#include "manager/StudyItemManager.h"
#include "platform/api/Platform.h"
#include "utils/ProcessIndicator.h"
#include "view/container/AttendanceDialog.h"
#include "view/container/ConfirmDialog.h"
#include "view/container/PopUpManager.h"
#include "view/renderer/SetItem.h"
#include "view/renderer/StripPageModel.h"
#include "view/screens/MainScreen.h"

#include <QPointer>

StudyRoomScreen::StudyRoomScreen(QObject *parent)
    : BaseScreen(parent), _pages(new StripPageModel(SETS_PER_PAGE, this))
{}

StudyRoomScreen::~StudyRoomScreen() = default;

void StudyRoomScreen::initialize()
{
    CacheSaveData::setFavorList(false);
    StudyData::selectSet(0, StudyData::currentSet(), StudyData::currentPushTime());
    StudyItemManager::getInstance()->dispose();

    if (AttendanceManager::isAttendanceToday)
        AttendanceDialog::open();

    const int grade = AttendanceManager::getGrade();
    if (grade != _catGrade) {
        _catGrade = grade;
        emit catGradeChanged();
    }
    // Has to be set before refreshNotiTf() below, which returns at once without it.
    _noticeExists = true;
    // Guidance shows until a set is pressed for the first time, since pressSet() sets this flag.
    // The update message waits behind it, and its own flag is cleared first so that it appears
    // once.
    if (!LocalSaveData::isShowInfo()) {
        setNotice(GUIDANCE);
    } else if (CacheSaveData::showUpdateInfo()) {
        CacheSaveData::setShowUpdateInfo(false);
        LocalSaveData::setIsShowUpdateInfo(true);
        LocalSaveData::setEnableWakeScreen(true);
        Platform::screenAwake()->setKeepAwake(true);
        (new ConfirmDialog(QStringLiteral("업데이트 내용"),
                           QStringLiteral("설정 메뉴에 [화면꺼짐 방지] 옵션이\n추가 되었습니다."),
                           330, ConfirmDialog::OK_WIDE, false))
            ->show();
    }
    // Comes after the guidance, so a review that is booked or due replaces that text.
    refreshNotiTf();

    initData();
    loadFavourites();

    Root::addNativeEvent();
    // Review states depend on the clock, so they can be out of date after the app was in the
    // background. The notice is refreshed in any case, the strip only while this screen is the
    // current one.
    _activation = connect(AppEvents::instance(), &AppEvents::activated, this, [this] {
        refreshNotiTf();
        MainScreen *nav = MainScreen::instance();
        if (nav && nav->curScreenID() == MainScreen::STUDY_ROOM_SCREEN)
            initData();
    });
}

void StudyRoomScreen::dispose()
{
    // leave() may have cut the connection already; disconnecting it a second time does nothing.
    disconnect(_activation);
}

void StudyRoomScreen::loadFavourites()
{
    // Emptied first, so that a table without rows leaves no old favourites behind.
    StudyData::setFavorites({});
    if (AppDB *db = Root::appDB()) {
        db->selectAllData(AppDB::FAVOR_WORD_TABLE, [](const AppDB::Rows &rows) {
            if (!rows)
                return;
            QList<int> idxWords;
            for (const QVariantMap &row : *rows)
                idxWords.append(row.value(QStringLiteral("idxWord")).toInt());
            StudyData::setFavorites(idxWords);
        });
    }
}

// Loads the month of the current lesson in nested steps: progress rows, then quiz rows, then the
// inserts for missing ones, then the drawing. Without a database nothing changes and the strip
// stays as it was.
void StudyRoomScreen::initData()
{
    AppDB *db = Root::appDB();
    if (!db)
        return;
    StudyData::transData();
    _mCurrentMonth = StudyData::transLessonToMonth(StudyData::currentLesson());
    StudyData::selectMonth(_mCurrentMonth);
    // A local copy, so that both queries and the inserts work on one month even if the field
    // changes in between.
    const int month = _mCurrentMonth;

    db->selectDataAtMonth(AppDB::PROGRESS_TABLE, month, [this, db, month](const AppDB::Rows &rows) {
        QList<int> days;
        // The callback collects the days that need a new row; they are written later, together
        // with the quiz rows.
        const QList<ProgressStatusItem> progress =
            MonthRows::progress(rows, month, [&days](int day) { days.append(day); });
        db->selectDataAtMonth(
            AppDB::QUIZ_TABLE, month, [this, db, month, progress, days](const AppDB::Rows &quiz) {
                QList<int> sequences;
                const QList<QuizStatusItem> quizzes = MonthRows::quiz(
                    quiz, month, [&sequences](int sequence) { sequences.append(sequence); });
                // A month's missing rows hold nothing yet and are made again at
                // the next show if lost: one commit for all of them.
                db->batch([&] {
                    for (int day : days)
                        db->insertProgressData(month, day);
                    for (int sequence : sequences)
                        db->insertQuizData(month, sequence, 0);
                });
                // drawBottomSet() and the test button read these rows from StudyData, so they must
                // be stored first.
                StudyData::setMonthRows(progress, quizzes);
                drawBottomSet();
            });
    });
}

// Builds the whole strip as plain slots first and then fits the buttons to it. The order is an
// optional placeholder page, the month's lessons, and a placeholder page for the next month unless
// this is the last one. Placeholder pages let the user scroll past the month's edge, which makes
// scrollCompleted() load the neighbour.
void StudyRoomScreen::drawBottomSet()
{
    struct Slot
    {
        int index;
        int status;
        double pushTime;
        bool placeholder;
        double opacity;
    };
    QList<Slot> strip;
    _arrAvailTest.clear();

    const double now = AppSettings::nowTime();
    if (leadingPlaceholderPages() > 0) {
        for (int i = 0; i < SETS_PER_PAGE; ++i)
            strip.append({i, SetItem::NOT_STUDIED, 0, true, PREVIOUS_PLACEHOLDER_OPACITY});
    }
    // The last month holds a single lesson.
    const int lessons = _mCurrentMonth == StudyData::LAST_MONTH ? 1 : StudyData::LESSONS_PER_MONTH;
    for (int lesson = 0; lesson < lessons; ++lesson) {
        bool allStarted = true;
        for (int set = 0; set < SETS_PER_PAGE; ++set) {
            // Rows are indexed by day within the month, counted through the lessons: the second
            // lesson's first set is day SETS_PER_PAGE.
            const int day = lesson * SETS_PER_PAGE + set;
            const ProgressStatusItem &row = StudyData::progressTblData().at(day);
            const int status = SetItem::statusOf(row.progress, row.repeat, row.pushtime, now);
            strip.append({set, status, row.pushtime, false, 1});
            if (status == SetItem::NOT_STUDIED)
                allStarted = false;
        }
        // One entry per lesson of the month, without the placeholder pages: the test opens when no
        // set of the lesson is still unstudied.
        _arrAvailTest.append(allStarted);
    }
    if (_mCurrentMonth != StudyData::LAST_MONTH) {
        for (int i = 0; i < SETS_PER_PAGE; ++i)
            strip.append({i, SetItem::NOT_STUDIED, 0, true, NEXT_PLACEHOLDER_OPACITY});
    }

    // Buttons keep their slot; only a slot beyond the new strip loses its button.
    while (_items.size() < strip.size()) {
        auto *item = new SetItem(0, SetItem::NOT_STUDIED, 0, this);
        item->setObjectName(QStringLiteral("set%1").arg(_items.size()));
        connect(item, &SetItem::pressed, this, [this](SetItem *s) { pressSet(s); });
        _items.append(item);
    }
    QList<SetItem *> gone;
    while (_items.size() > strip.size())
        gone.append(_items.takeLast());
    for (int i = 0; i < strip.size(); ++i) {
        const Slot &slot = strip.at(i);
        SetItem *item = _items.at(i);
        if (slot.placeholder)
            item->assignPlaceholder(slot.index, slot.opacity);
        else
            item->assign(slot.index, slot.status, slot.pushTime);
        item->setGlow(!slot.placeholder && slot.status == SetItem::REVIEW_DUE);
    }
    // Until the first set has been pressed, the first button glows as a hint, whatever its status.
    if (!LocalSaveData::isShowInfo() && !_items.isEmpty())
        _items.first()->setGlow(true);
    // The model gets the new list before the surplus buttons are deleted, so it is not left
    // holding pointers to deleted objects.
    _pages->setItems(_items);
    qDeleteAll(gone);

    // Pages count the placeholder page too: the month's third lesson, index 2, with one leading
    // page is page 3.
    _currentPage =
        StudyData::currentLesson() % StudyData::LESSONS_PER_MONTH + leadingPlaceholderPages();
    setupTestButton();
    emit stripChanged();
    emit lessonChanged();
}

QString StudyRoomScreen::testButtonSpokenName() const
{
    if (_testName == NOT_READY)
        return QStringLiteral("테스트, 잠김");
    if (!_testLabel.isEmpty())
        return QStringLiteral("테스트, 최고 ") + _testLabel;
    return QStringLiteral("테스트");
}

// Chooses picture, label and lock for the current lesson's test. A score above 0 wins over the
// lock, so a test once scored stays open even when its sets are unstudied again. A missing quiz
// row counts as score 0 and a missing availability entry as locked.
void StudyRoomScreen::setupTestButton()
{
    // The lesson's place within its month: lesson 6 gives 2.
    const int q = StudyData::currentLesson() % 4;
    const int score =
        q < StudyData::quizTblData().size() ? StudyData::quizTblData().at(q).score : 0;
    if (score > 0) {
        _testPicture = TEST_SCORED_PICTURE;
        _testPressedPicture.clear();
        _testLabel = QString::number(score) + QStringLiteral("점");
        _testName = READY;
    } else if (!_arrAvailTest.value(q, false)) {
        _testPicture = TEST_LOCKED_PICTURE;
        _testPressedPicture = TEST_LOCKED_PRESSED_PICTURE;
        _testLabel.clear();
        _testName = NOT_READY;
    } else {
        _testPicture = TEST_READY_PICTURE;
        _testPressedPicture.clear();
        _testLabel.clear();
        _testName = READY;
    }
    emit testButtonChanged();
}

QString StudyRoomScreen::lessonLabel() const
{
    return QStringLiteral("Lesson ") + QString::number(StudyData::currentLesson() + 1);
}

QList<QObject *> StudyRoomScreen::setItems() const
{
    QList<QObject *> list;
    for (SetItem *item : _items)
        list.append(item);
    return list;
}

QString StudyRoomScreen::catBackdropPicture() const
{
    return catBackdropOf(_catGrade);
}

QStringList StudyRoomScreen::catFramePictures() const
{
    return catFramesOf(_catGrade);
}

QString StudyRoomScreen::catBackdropOf(int grade)
{
    return QStringLiteral("cat%1Bg").arg(grade);
}

QStringList StudyRoomScreen::catFramesOf(int grade)
{
    QStringList frames;
    // The frame number is padded to three digits: grade 2, frame 7 gives ani2cat007.
    for (int frame = 0; frame < CAT_FRAMES; ++frame)
        frames.append(QStringLiteral("ani%1cat%2").arg(grade).arg(frame, 3, 10, QLatin1Char('0')));
    return frames;
}

// Lists the test button's pictures and those of all cat grades, counted from 1, not just the ones
// on show.
QStringList StudyRoomScreen::pictureNames()
{
    QStringList names = {TEST_SCORED_PICTURE, TEST_LOCKED_PICTURE, TEST_LOCKED_PRESSED_PICTURE,
                         TEST_READY_PICTURE};
    for (int grade = 1; grade <= CAT_GRADES; ++grade) {
        names.append(catBackdropOf(grade));
        names.append(catFramesOf(grade));
    }
    return names;
}

void StudyRoomScreen::setNotice(const QString &text)
{
    if (_noticeText == text)
        return;
    _noticeText = text;
    emit noticeChanged();
}

void StudyRoomScreen::nameRow(const QVariantMap &row)
{
    const int month = row.value(QStringLiteral("month")).toInt();
    const int day = row.value(QStringLiteral("day")).toInt();
    setNotice(QStringLiteral("Lesson %1 - Set %2 복습해주세요.")
                  .arg(StudyData::lessonNumberOfRow(month, day))
                  .arg(StudyData::setNumberOfRow(day)));
}

// Looks for a booked review whose time has passed, and failing that for a row the due query
// returns. If neither is found the present notice stays. Only the first row is used, and first()
// needs a list that is not empty.
void StudyRoomScreen::refreshNotiTf()
{
    AppDB *db = Root::appDB();
    if (!_noticeExists || !db)
        return;
    // Set inside the callback and read right after the query, so the query has to call back before
    // it returns.
    bool named = false;
    db->selectAllData(
        AppDB::PROGRESS_TABLE,
        [&](const AppDB::Rows &rows) {
            if (rows && rows->first().value(QStringLiteral("pushtime")).toDouble() <
                            AppSettings::nowTime()) {
                nameRow(rows->first());
                named = true;
            }
        },
        AppDB::OPTION_REVIEW_BOOKED);
    if (named)
        return;
    db->selectAllData(
        AppDB::PROGRESS_TABLE,
        [this](const AppDB::Rows &rows) {
            if (rows)
                nameRow(rows->first());
        },
        AppDB::OPTION_REVIEW_DUE);
}

void StudyRoomScreen::leave(const QString &signal)
{
    // Once left, coming to the front must not redraw this screen.
    disconnect(_activation);
    emit navigate(signal);
}

void StudyRoomScreen::pressSet(QObject *object)
{
    auto *item = qobject_cast<SetItem *>(object);
    if (!item || item->placeholder())
        return;
    // The button knows its set within the lesson; mPlusDay() shifts that to the day in the month.
    // The selection must be made first, because the due check and the store call below read it
    // from StudyData.
    StudyData::selectSet(item->index() + StudyData::mPlusDay(), item->index(), item->pushTime());
    if (!LocalSaveData::isShowInfo())
        LocalSaveData::setIsShowInfo(true);

    // Runs directly, or as the store's callback, so that a due set's list opens after its reset
    // has been written.
    auto open = [this] {
        Root::loaderInd()->setVisible(false);
        leave(MainScreen::STUDY_LIST_SCREEN);
    };
    if (StudyData::currentPushTime() > 0 && StudyData::currentPushTime() < AppSettings::nowTime()) {
        // The review is due: a new pass starts from nothing.
        StudyData::setStudyProgress(0);
        // Progress and review time go to 0 while the repeat count is kept, which is how the list
        // later tells a review from a first study.
        Root::appDB()->updateProgressData(StudyData::currentMonth(), StudyData::currentDay(), 0,
                                          StudyData::getRepeatCount(), 0, open);
    } else {
        open();
    }
}

void StudyRoomScreen::pressTest()
{
    if (_testName == NOT_READY) {
        Platform::toast()->show(QStringLiteral("먼저 학습을 완료해주세요."));
        return;
    }
    StudyData::selectQuiz(StudyData::currentLesson() % 4);
    leave(MainScreen::QUIZ_SCREEN);
}

void StudyRoomScreen::pressMyList()
{
    // Read afresh because favourites can change on other screens; the check below expects the list
    // to be filled when this returns.
    loadFavourites();
    if (StudyData::favorIdxWords().isEmpty()) {
        Platform::toast()->show(QStringLiteral("등록된 단어가 없습니다."));
        return;
    }
    CacheSaveData::setFavorList(true);
    leave(MainScreen::FAVOR_LIST_SCREEN);
}

void StudyRoomScreen::pressLessonList()
{
    PopUpManager *layer = PopUpManager::instance();
    if (layer->count() > 0) {
        layer->removeAll();
        return;
    }
    leave(MainScreen::COMPLETE);
}

void StudyRoomScreen::pressSettings()
{
    leave(MainScreen::SETTINGS_SCREEN);
}

void StudyRoomScreen::pressCat()
{
    AttendanceDialog::open();
}

// Only asks the view to scroll. The lesson changes in scrollCompleted(), once the pager has come
// to rest.
void StudyRoomScreen::pagePrevious()
{
    if (StudyData::currentLesson() > 0)
        emit scrollRequested(_currentPage - 1);
}

void StudyRoomScreen::pageNext()
{
    // Lessons count from 0, so the last one is MAX_LESSON - 1.
    if (StudyData::currentLesson() < AppSettings::MAX_LESSON - 1)
        emit scrollRequested(_currentPage + 1);
}

void StudyRoomScreen::scrollCompleted(int page)
{
    // With no buttons yet this is -1, and every page is turned away.
    const int lastPage = int(_items.size()) / SETS_PER_PAGE - 1;
    if (page < 0 || page > lastPage)
        return;
    _currentPage = page;
    // With one leading page in month 3, page 2 gives 2 - 1 + 12 = lesson 13. Page 0, the
    // placeholder, gives 11, a lesson before the month's first, 12.
    StudyData::selectLesson(page - leadingPlaceholderPages() + 4 * _mCurrentMonth);
    setupTestButton();
    emit lessonChanged();
    StudyData::transData();
    // Coming to rest on a placeholder page lands in the neighbouring month; its rows are loaded
    // and the strip and page number are built anew.
    if (StudyData::transLessonToMonth(StudyData::currentLesson()) != _mCurrentMonth)
        initData();
}

// The first press asks whether to quit, and a second one while that question is open quits. Other
// pop-ups are just closed.
void StudyRoomScreen::backKey()
{
    PopUpManager *layer = PopUpManager::instance();
    if (layer->count() > 0) {
        // Remembered before the flag is reset, because the exit below depends on it.
        const bool quit = _isShowExitPopUp;
        layer->removeAll();
        _isShowExitPopUp = false;
        if (quit)
            Platform::appExit()->exit(0);
        return;
    }
    _isShowExitPopUp = true;
    auto *dialog =
        new ConfirmDialog(QStringLiteral("확인 메세지"), QStringLiteral("앱을 종료하시겠습니까?"),
                          350, QStringLiteral("종  료"), true);
    dialog->setYesCallback([] { Platform::appExit()->exit(0); });
    QPointer<StudyRoomScreen> self(this);
    // Answering no clears the flag; otherwise the back key would quit the app when closing some
    // later pop-up.
    dialog->setNoCallback([self] {
        if (self)
            self->_isShowExitPopUp = false;
    });
    dialog->show();
}
