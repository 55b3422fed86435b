#pragma once

#include "view/screens/BaseScreen.h"

#include <QList>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include "platform/api/MediaSessionService.h"
class PlayDock;
class StudyItemContainer;
class StudyItemPageModel;

// The item pager: the chosen words of the study list one card a page, with
// the play dock below. Marks each shown item of a set studied, counts the set's
// completion once and then asks for the review time; the header's star adds
// the word to My List or removes it; related words open the dictionary page.
class StudyItemScreen : public BaseScreen
{
    Q_OBJECT
    QML_NAMED_ELEMENT(StudyItemScreenBackend)
    Q_PROPERTY(QString title READ title NOTIFY titleChanged)
    Q_PROPERTY(StudyItemPageModel *pages READ pages CONSTANT)
    Q_PROPERTY(int pageNum READ pageNum NOTIFY pageNumChanged)
    Q_PROPERTY(PlayDock *dock READ dock NOTIFY dockChanged)
    Q_PROPERTY(bool isFavor READ isFavor NOTIFY favorChanged)
    Q_PROPERTY(QString favorPicture READ favorPicture NOTIFY favorChanged)
    Q_PROPERTY(QString favorName READ favorName NOTIFY favorChanged)
    Q_PROPERTY(bool isWebViewOpen READ isWebViewOpen NOTIFY webChanged)
    Q_PROPERTY(QUrl dictionaryUrl READ dictionaryUrl NOTIFY webChanged)
    Q_PROPERTY(bool webCloseEnabled READ webCloseEnabled NOTIFY webChanged)

public:
    static inline const QString FAVOR_PICTURE = QStringLiteral("btnBookmark_n");
    static inline const QString NOT_FAVOR_PICTURE = QStringLiteral("btnBookmark_b");
    static inline const QString ADDED_TOAST = QStringLiteral("My List에 등록되었습니다.");
    static inline const QString REMOVED_TOAST = QStringLiteral("My List에서 제거되었습니다.");
    static constexpr int NEXT_PAGE_DELAY_MS = 1000;

    explicit StudyItemScreen(QObject *parent = nullptr);
    ~StudyItemScreen() override;

    // The dictionary's search page for a word.
    static QUrl dictionarySearchUrl(const QString &word);
    // The pause before the next word plays through (tests shorten it).
    static void setNextPageDelay(int ms);

    void initialize() override;
    void backKey() override;
    void dispose() override;

    QString title() const { return _title; }
    StudyItemPageModel *pages() const { return _pages; }
    int pageNum() const { return _pageNum; }
    PlayDock *dock() const { return _dock; }
    bool isFavor() const { return _arrFavor.value(_pageNum, false) != _starFlipped; }
    QString favorPicture() const { return isFavor() ? FAVOR_PICTURE : NOT_FAVOR_PICTURE; }
    QString favorName() const;
    bool isWebViewOpen() const { return _webOpen; }
    QUrl dictionaryUrl() const { return _dictionaryUrl; }
    bool webCloseEnabled() const { return _webCloseEnabled; }
    QList<bool> arrFavor() const { return _arrFavor; }
    bool isLastStudy() const { return _isLastStudy; }
    bool isAlreadyAddRepeat() const { return _isAlreadyAddRepeat; }
    bool hasDelayedPlay() const { return _delayedPlay.isActive(); }
    StudyItemContainer *currentCard() const;

    // The view: the opening transition is over.
    Q_INVOKABLE void transitionCompleted();
    // The view: the dock has slid into its place.
    Q_INVOKABLE void dockShown();
    // The view: a page turn started (drag or animation) near index.
    Q_INVOKABLE void pageTurnStarted(int index);
    // The view: the pager came to rest on page.
    Q_INVOKABLE void pageTurnFinished(int page);
    Q_INVOKABLE void pressFavor();
    Q_INVOKABLE void pressBack() { backKey(); }
    // The dictionary page.
    Q_INVOKABLE void showWeb(const QString &word);
    Q_INVOKABLE void webLoaded();
    Q_INVOKABLE void webFailed();
    Q_INVOKABLE void closeWeb();
    Q_INVOKABLE void webClosed();
    // Keyboard: next and previous page.
    Q_INVOKABLE void turnPage(int delta);

signals:
    void titleChanged();
    void pageNumChanged();
    void dockChanged();
    void favorChanged();
    void webChanged();
    // The view jumps to page without animation (opening).
    void jumpRequested(int page);
    // The view scrolls to page, animated, and reports pageTurnFinished at rest.
    void scrollRequested(int page);
    // The view slides the dock up into its place.
    void dockSlideRequested();
    // The view slides the dictionary page down and then calls webClosed.
    void webCloseRequested();

private:
    void listenTo(StudyItemContainer *card);
    void onTextLoaded();
    // Marks the current item studied, once; the set completes with its last.
    void recordStudied();
    void onCompletePlay();
    void completeSet();
    void readyCard(StudyItemContainer *card);
    void setTitle(bool opening);
    void setPage(int page);
    bool maskComplete() const;
    void leave();
    void startMediaSession();
    void updateTrack();

    StudyItemPageModel *_pages;
    QPointer<PlayDock> _dock;
    QPointer<MediaSessionService> _mediaSession;
    QList<StudyItemContainer *> _cards;
    QList<bool> _arrFavor;
    int _pageNum = 0;
    QString _title;
    bool _isLastStudy = false;
    bool _isAlreadyAddRepeat = false;
    bool _starFlipped = false;
    bool _leaving = false;
    bool _webOpen = false;
    bool _webCloseEnabled = false;
    bool _keyTurnMoving = false;
    QUrl _dictionaryUrl;
    QPointer<StudyItemContainer> _listening;
    QMetaObject::Connection _textLoaded;
    QMetaObject::Connection _activation;
    QTimer _delayedPlay;
};
