#pragma once

#include "view/screens/BaseScreen.h"

#include <QList>
#include <QObject>
#include <QtQml/qqmlregistration.h>

class SetItem;
class StripPageModel;

// The hub: the current lesson's four sets with their study and review states,
// paging through all lessons, the cat of the attendance grade and the review
// notice, and the ways to the study list, the quiz, My List, the lesson list
// and the settings.
class StudyRoomScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StudyRoomScreenBackend)
    Q_PROPERTY(QString lessonLabel READ lessonLabel NOTIFY lessonChanged)
    Q_PROPERTY(QString noticeText READ noticeText NOTIFY noticeChanged)
    Q_PROPERTY(int catGrade READ catGrade NOTIFY catGradeChanged)
    Q_PROPERTY(QString catBackdropPicture READ catBackdropPicture NOTIFY catGradeChanged)
    Q_PROPERTY(QStringList catFramePictures READ catFramePictures NOTIFY catGradeChanged)
    Q_PROPERTY(StripPageModel *pages READ pages CONSTANT)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY stripChanged)
    Q_PROPERTY(QString testButtonName READ testButtonName NOTIFY testButtonChanged)
    Q_PROPERTY(QString testButtonPicture READ testButtonPicture NOTIFY testButtonChanged)
    Q_PROPERTY(
        QString testButtonPressedPicture READ testButtonPressedPicture NOTIFY testButtonChanged)
    Q_PROPERTY(QString testButtonLabel READ testButtonLabel NOTIFY testButtonChanged)
    // What a screen reader says for the test button and the cat.
    Q_PROPERTY(QString testButtonSpokenName READ testButtonSpokenName NOTIFY testButtonChanged)
    Q_PROPERTY(QString catName READ catName CONSTANT)

public:
    static inline const QString GUIDANCE = QStringLiteral("하단의 버튼을 눌러 학습을 시작하세요!");
    static inline const QString READY = QStringLiteral("readyToTest");
    static inline const QString NOT_READY = QStringLiteral("notReadyToTest");
    static inline const QString TEST_SCORED_PICTURE = QStringLiteral("btnTest1_n");
    static inline const QString TEST_LOCKED_PICTURE = QStringLiteral("btnTest_l");
    static inline const QString TEST_LOCKED_PRESSED_PICTURE = QStringLiteral("btnTest_s");
    static inline const QString TEST_READY_PICTURE = QStringLiteral("btnTest0_n");
    static constexpr int SETS_PER_PAGE = 4;
    static constexpr int CAT_GRADES = 5;
    static constexpr int CAT_FRAMES = 10;
    static constexpr double PREVIOUS_PLACEHOLDER_OPACITY = 0.4;
    static constexpr double NEXT_PLACEHOLDER_OPACITY = 0.3;

    explicit StudyRoomScreen(QObject *parent = nullptr);
    ~StudyRoomScreen() override;

    void initialize() override;
    void backKey() override;
    void dispose() override;

    // Loads the month of the current lesson and redraws the strip.
    Q_INVOKABLE void initData();
    // Names the set to review, from the two notice queries.
    Q_INVOKABLE void refreshNotiTf();

    Q_INVOKABLE void pressSet(QObject *item);
    Q_INVOKABLE void pressTest();
    Q_INVOKABLE void pressMyList();
    Q_INVOKABLE void pressLessonList();
    Q_INVOKABLE void pressSettings();
    Q_INVOKABLE void pressCat();
    // The arrow buttons; the view animates and then reports scrollCompleted.
    Q_INVOKABLE void pagePrevious();
    Q_INVOKABLE void pageNext();
    Q_INVOKABLE void scrollCompleted(int page);

    QString lessonLabel() const;
    QString noticeText() const { return _noticeText; }
    int catGrade() const { return _catGrade; }
    QString catBackdropPicture() const;
    // The cat's loop at the current grade, frame by frame.
    QStringList catFramePictures() const;
    QList<QObject *> setItems() const;
    // The strip's pages of four set buttons each.
    StripPageModel *pages() const { return _pages; }
    // Every picture the room itself may ask for by a name it builds.
    static QStringList pictureNames();
    static QString catBackdropOf(int grade);
    static QStringList catFramesOf(int grade);
    int currentPage() const { return _currentPage; }
    QString testButtonName() const { return _testName; }
    QString testButtonPicture() const { return _testPicture; }
    QString testButtonPressedPicture() const { return _testPressedPicture; }
    QString testButtonLabel() const { return _testLabel; }
    QString testButtonSpokenName() const;
    QString catName() const { return QStringLiteral("출석표 보기"); }
    QList<bool> arrAvailTest() const { return _arrAvailTest; }
    int mCurrentMonth() const { return _mCurrentMonth; }
    bool isShowExitPopUp() const { return _isShowExitPopUp; }

signals:
    void lessonChanged();
    void catGradeChanged();
    void noticeChanged();
    void stripChanged();
    void testButtonChanged();
    // The view scrolls the strip to page, animated.
    void scrollRequested(int page);

private:
    QMetaObject::Connection _activation;
    void loadFavourites();
    void drawBottomSet();
    void setupTestButton();
    void setNotice(const QString &text);
    void nameRow(const QVariantMap &row);
    void leave(const QString &signal);
    int leadingPlaceholderPages() const { return _mCurrentMonth == 0 ? 0 : 1; }

    int _mCurrentMonth = 0;
    QList<bool> _arrAvailTest;
    bool _isShowExitPopUp = false;
    // One button a slot of the strip, kept across redraws.
    QList<SetItem *> _items;
    StripPageModel *_pages;
    int _currentPage = 0;
    int _catGrade = 1;
    bool _noticeExists = false;
    QString _noticeText;
    QString _testName;
    QString _testPicture = TEST_READY_PICTURE;
    QString _testPressedPicture;
    QString _testLabel;
};
