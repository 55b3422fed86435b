/*
 * Declares the backend that QML binds to for the study list. Properties read plain fields or the
 * bar struct, and each group shares one change signal, so a change to the mode, the bar or a flag
 * must be followed by its emit. The view calls the press methods, which check the state flags
 * before acting, and results go back through the properties or the navigate signal.
 */
#pragma once

#include "view/screens/BaseScreen.h"
#include "view/screens/StudyListBar.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <functional>

class AlarmSettingDialog;
class FileManager;
class StudyListLoader;
class StudyListModel;
struct StudyListItem;

// A set's ten words, or My List: the rows as they load, the bottom bar that
// tells the set's review state, and the ways into the item pager (one item,
// all items, the chosen items), booking and cancelling the set's review.
class StudyListScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StudyListScreenBackend)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(QString backLabel READ backLabel NOTIFY modeChanged)
    Q_PROPERTY(QString backName READ backName NOTIFY modeChanged)
    Q_PROPERTY(QString mode READ mode NOTIFY modeChanged)
    Q_PROPERTY(bool isFavorList READ isFavorList CONSTANT)
    Q_PROPERTY(StudyListModel *rows READ rows CONSTANT)
    Q_PROPERTY(bool ready READ ready NOTIFY readyChanged)
    Q_PROPERTY(QString reviewText READ reviewText NOTIFY barChanged)
    Q_PROPERTY(bool cancelVisible READ cancelVisible NOTIFY barChanged)
    Q_PROPERTY(bool reserveVisible READ reserveVisible NOTIFY barChanged)
    Q_PROPERTY(bool playAllVisible READ playAllVisible NOTIFY modeChanged)
    Q_PROPERTY(QString playAllPicture READ playAllPicture NOTIFY barChanged)
    Q_PROPERTY(bool stopped READ stopped NOTIFY stoppedChanged)
    Q_PROPERTY(QString stoppedText READ stoppedText CONSTANT)
    Q_PROPERTY(QString retryLabel READ retryLabel CONSTANT)

public:
    // The mode is compared as a string in the code and handed to QML as it is, so both sides
    // depend on these exact values.
    static inline const QString MODE_SHOW_STUDY = QStringLiteral("modeShowStudy");
    static inline const QString MODE_MULTI_SEL = QStringLiteral("modeMultiSel");
    static inline const QString SELECTION_BACK_LABEL = QStringLiteral(" 선택 취소");
    static inline const QString CONFIRM_TITLE = QStringLiteral("확인 메세지");
    static inline const QString PLAY_ALL_QUESTION =
        QStringLiteral("확인을 누르시면 복습이 시작되며\n복습 예약 알림이 취소됩니다.");
    static inline const QString CANCEL_QUESTION =
        QStringLiteral("확인을 누르시면\n복습 예약 알림이 취소됩니다.");
    static inline const QString NOTHING_SELECTED = QStringLiteral("선택된 단어가 없습니다.");
    static inline const QString STOPPED_TEXT = QStringLiteral("단어를 다 불러오지 못했습니다.");
    static inline const QString RETRY_LABEL = QStringLiteral("재시도");

    explicit StudyListScreen(QObject *parent = nullptr);
    ~StudyListScreen() override;

    void initialize() override;
    void backKey() override;
    void dispose() override;

    // Opens the pager at this row, or toggles the row when in selection mode. Positions outside
    // the loaded rows are ignored.
    Q_INVOKABLE void pressRow(int position);
    Q_INVOKABLE void pressPlayAll();
    // Enters selection mode on the first press; the next one plays the chosen rows, or shows a
    // toast when none is chosen.
    Q_INVOKABLE void pressPlaySelected();
    Q_INVOKABLE void pressCancel();
    Q_INVOKABLE void pressReserve();
    Q_INVOKABLE void pressSettings();
    // Loads the rest of a list stopped by a failed text.
    Q_INVOKABLE void pressRetry();

    QString title() const { return _title; }
    QString backLabel() const;
    // What the back button does, for screen readers.
    QString backName() const;
    QString mode() const { return _mode; }
    bool isFavorList() const { return _isFavorList; }
    StudyListModel *rows() const { return _rows; }
    bool ready() const { return _ready; }
    QString reviewText() const { return _bar.reviewText; }
    bool cancelVisible() const { return _bar.cancelVisible; }
    bool reserveVisible() const { return _bar.reserveVisible; }
    // Hidden in selection mode, where pressPlayAll() would return without doing anything; it
    // follows modeChanged, not barChanged.
    bool playAllVisible() const { return _mode == MODE_SHOW_STUDY; }
    QString playAllPicture() const { return _bar.playAllPicture; }
    bool stopped() const { return _stopped; }
    QString stoppedText() const { return STOPPED_TEXT; }
    QString retryLabel() const { return RETRY_LABEL; }
    const StudyListBar &bar() const { return _bar; }
    StudyListLoader *loader() const { return _loader; }

signals:
    void titleChanged();
    void modeChanged();
    void readyChanged();
    void barChanged();
    void stoppedChanged();

private:
    void onRowLoaded(const StudyListItem &item);
    void onLoadCompleted();
    void setStopped(bool stopped);
    // The one way the loading is stopped: the back key and disposal.
    void stopLoading();
    void leaveSelectionMode();
    void startPlayAll();
    // followUp runs once the cancel is stored, and may be empty when nothing is to follow.
    void reviewCancel(std::function<void()> followUp);
    void onReserveClosed(double answer);
    // Works on the month and day currently selected in StudyData, so it has to be called before
    // another set is selected.
    static void cancelReminder();
    int mask() const;
    void setTitle(const QString &title);
    void go(const QString &signal);

    FileManager *_files;
    StudyListLoader *_loader;
    StudyListModel *_rows;
    // Becomes null by itself once the dialog is deleted, so a dialog closed by the back key leaves
    // no dangling pointer.
    QPointer<AlarmSettingDialog> _reserveDialog;
    bool _isFavorList = false;
    // Kept apart from _title, which is blank in selection mode, so that leaving the mode can
    // restore it.
    QString _listTitle;
    QString _title;
    QString _mode = MODE_SHOW_STUDY;
    // True from the end of loading until a row opens the pager.
    bool _ready = false;
    bool _stopped = false;
    // Set on leaving or disposal and not reset here, so a screen object serves one visit.
    bool _left = false;
    StudyListBar _bar;
    // Row positions in the order they were pressed; the first one is where playing starts.
    QList<int> _selectionOrder;
};
