#pragma once

#include "utils/NotificationsHelper.h"
#include "view/screens/MainScreen.h"

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <memory>

class AppDB;
class AssetManager;
class AtlasTheme;
class CustomTheme;
class NetManager;
class NotificationsHelper;
class ProcessIndicator;
class QJSEngine;
class QQmlEngine;

// The root object: owns the services every screen uses for the whole run,
// hands them out through static accessors, and runs the second half of the
// start sequence. The view binds to its splash, touch and navigator state.
class Root : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(RootBackend)
    QML_SINGLETON
    Q_PROPERTY(bool splashVisible READ splashVisible NOTIFY splashVisibleChanged)
    Q_PROPERTY(bool touchable READ touchable NOTIFY touchableChanged)
    Q_PROPERTY(MainScreen *navigator READ navigator NOTIFY navigatorChanged)
    Q_PROPERTY(bool waitingForUpdate READ waitingForUpdate NOTIFY waitingForUpdateChanged)
    Q_PROPERTY(int designWidth READ designWidth CONSTANT)
    Q_PROPERTY(int designHeight READ designHeight CONSTANT)

public:
    // The picture sheet's folder; the store's pictureFolder() gives it in the set in use.
    static inline const QString ATLAS_PATH = QStringLiteral("atlas");
    static inline const QString UPDATE_TITLE = QStringLiteral("업데이트");
    static inline const QString UPDATE_MESSAGE = QStringLiteral("최신버전으로 업데이트 해주세요.");
    static inline const QString UPDATE_BUTTON = QStringLiteral("확  인");
    static inline const QString NETWORK_TITLE = QStringLiteral("정보");
    static inline const QString NETWORK_MESSAGE = QStringLiteral("인터넷연결을 확인해주세요.");
    // The study record could not be read and was started afresh.
    static inline const QString DB_RESET_TOAST =
        QStringLiteral("학습 기록을 읽을 수 없어 새로 시작합니다.");
    static inline const QString DB_FAILED_MESSAGE =
        QStringLiteral("학습 기록을 저장할 수 없습니다.\n앱을 종료합니다.");
    // The storage refused the study record; the file is left as it was.
    static inline const QString DB_FULL_MESSAGE = QStringLiteral(
        "저장 공간이 부족해 학습 기록을 열 수 없습니다.\n공간을 확보한 뒤 다시 실행해 주세요.");
    static inline const QString DB_STORAGE_MESSAGE =
        QStringLiteral("저장소에 쓸 수 없어 학습 기록을 열 수 없습니다.\n기록은 그대로 두었습니다. "
                       "앱을 종료합니다.");

    // No default argument: QML must reach the one Root through create().
    explicit Root(QObject *parent);
    ~Root() override;

    // The Root of the run, for QML.
    static Root *instance();
    static Root *create(QQmlEngine *, QJSEngine *);

    static AssetManager *assets();
    static AppDB *appDB();
    static NetManager *netManager();
    static ProcessIndicator *loaderInd();
    static NotificationsHelper *notiHelper();

    // The reviews the study database holds booked (review time above 0).
    static QList<NotificationsHelper::BookedReview> bookedReviews(AppDB *db);

    // Registers the attendance check on return to the foreground; only the
    // first call has an effect.
    static void addNativeEvent();

    // Tests hand services in; Root does not own what it is handed here.
    static void setAssets(AssetManager *assets);
    static void setAppDB(AppDB *db);
    static void setNetManager(NetManager *net);
    static void setNotiHelper(NotificationsHelper *helper);

    // The second half of the start, 1.5 s after the entry built Root: the
    // splash and spinner, the services, the first-run defaults, the theme,
    // the remote settings file; continuation runs once the services exist.
    void start(AssetManager *assets, std::function<void()> continuation);

    // The display layer starts on the splash, so its first frame is never a
    // bare stage; the splash goes once the navigator's first screen is drawn
    // over it in full (the view reports that through screenDrawn()).
    bool splashVisible() const { return _splashVisible; }
    Q_INVOKABLE void screenDrawn();
    bool touchable() const { return _touchable; }
    void setTouchable(bool touchable);
    MainScreen *navigator() const { return _navigator; }
    bool waitingForUpdate() const { return _waitingForUpdate; }
    // The one-button dialog whose button quits: the study database is unusable.
    void showDatabaseError();
    AtlasTheme *theme() const { return _theme.get(); }
    static int designWidth();
    static int designHeight();

signals:
    void splashVisibleChanged();
    void touchableChanged();
    void navigatorChanged();
    void waitingForUpdateChanged();
    // Start-up reached its end: navigator shown, update alert or error dialog.
    void startFinished();

private:
    void showSplashAndSpinner(AssetManager *assets);
    void openServices();
    void applyRunSettings();
    void loadTheme(AssetManager *assets);
    void writeFirstRunDefaults();
    void reconcileReminders();
    void onThemeComplete();
    void onSettingsLoaded(const QString &text);
    void showNetworkError();
    void forceUpdate();
    void showNavigator();

    std::unique_ptr<AppDB> _ownDB;
    NetManager *_ownNet = nullptr;
    NotificationsHelper *_ownNotiHelper = nullptr;
    std::unique_ptr<AtlasTheme> _theme;
    CustomTheme *_customTheme = nullptr;
    MainScreen *_navigator = nullptr;
    bool _splashVisible = true;
    bool _touchable = false;
    bool _waitingForUpdate = false;
    bool _errorShown = false;

    static inline Root *_instance = nullptr;
    static inline AssetManager *_assets = nullptr;
    static inline AppDB *_appDB = nullptr;
    static inline NetManager *_netManager = nullptr;
    static inline NotificationsHelper *_notiHelper = nullptr;
    // The foreground service the attendance check listens to.
    static inline QPointer<QObject> _nativeEventSource;
};
