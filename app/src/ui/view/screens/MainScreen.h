#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

// The screen navigator: screens ask to move on by sending a signal named after
// the wanted screen's id, or the completion signal; the table decides whether
// that pushes or pops. The history keeps ids only; the view builds every shown
// screen anew and disposes the replaced one.
class MainScreen : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MainScreenBackend)
    Q_PROPERTY(QString currentId READ curScreenID NOTIFY screenChanged)
    Q_PROPERTY(QStringList history READ history NOTIFY screenChanged)

public:
    static inline const QString INTRO_SCREEN = QStringLiteral("showIntroScreen");
    static inline const QString MONTH_LIST_SCREEN = QStringLiteral("showChapterListScreen");
    static inline const QString STUDY_ROOM_SCREEN = QStringLiteral("showStudyRoomScreen");
    static inline const QString STUDY_LIST_SCREEN = QStringLiteral("showStudyListScreen");
    static inline const QString FAVOR_LIST_SCREEN = QStringLiteral("showFavorListScreen");
    static inline const QString STUDY_ITEM_SCREEN = QStringLiteral("showStudyItemScreen");
    static inline const QString QUIZ_SCREEN = QStringLiteral("showQuizScreen");
    static inline const QString SETTINGS_SCREEN = QStringLiteral("showSettingsScreen");
    // The completion signal every screen may send.
    static inline const QString COMPLETE = QStringLiteral("complete");

    enum Transition { Fade, SlideInFromLeft, SlideOutToLeft, SlideUp, SlideDown };
    Q_ENUM(Transition)

    explicit MainScreen(QObject *parent = nullptr);
    ~MainScreen() override;

    // Builds the navigator and shows the root screen.
    Q_INVOKABLE void initialize();
    // A signal sent by the screen on show; false when its row does not list it.
    Q_INVOKABLE bool dispatch(const QString &signal);

    // The id on show, or the empty text before the navigator exists.
    QString curScreenID() const;
    QStringList history() const { return _history; }

    // The only MainScreen of the run, for code that asks what is on show.
    static MainScreen *instance();

    static QStringList screenIds();

signals:
    // The view shows screen id with the transition; pop is true when the
    // screen beneath is uncovered again.
    void screenChanged(const QString &id, MainScreen::Transition transition, bool pop);

private:
    void push(const QString &id);
    void pop();

    QStringList _history;
};
