#pragma once

#include <QObject>
#include <QPointer>
#include <QSize>
#include <QString>
#include <memory>

class AssetManager;
class IntroMovie;
class QQmlApplicationEngine;
class QWindow;
class Root;
struct LocalNotification;

// The entry object: sizes the design space, shows the first splash, queues
// the packaged assets, starts the display layer with Root, sets up local
// notifications and opens the store; then hands over to Root after 1.5 s.
// It also handles the app leaving and re-entering the foreground.
class QQuickWindow;
class QWindow;
class Root;

class VembrikEnglish : public QObject
{
    Q_OBJECT

public:
    static constexpr int START_DELAY_MS = 1500;
    static inline const QString CHANNEL_ID = QStringLiteral("resv");

    struct Options
    {
        QSize windowSize = QSize(405, 720); // a portrait window on the desktop
        int startDelayMs = START_DELAY_MS;
        bool showFirstSplash = true;
        // Where the packaged folders lie; empty: beside the executable.
        QString installDir;
    };

    explicit VembrikEnglish(const Options &options, QObject *parent = nullptr);
    ~VembrikEnglish() override;

    // The first half of the start, up to Root's delayed start (see run()'s
    // named steps); false when the display layer cannot be built.
    bool run();

    QQmlApplicationEngine *engine() const { return _engine.get(); }
    Root *root() const { return _root; }
    IntroMovie *introMovie() const { return _introMovie; }
    AssetManager *assets() const { return _assets.get(); }
    // The packaged picture set in use, in pixels a design unit (1 or 2).
    qreal packagedScale() const { return _packagedScale; }

signals:
    // The main window exists (hooks such as start-up timing attach here).
    void windowCreated(QQuickWindow *window, Root *root);
    // The first splash's plain window is up (hooks such as start-up timing).
    void firstSplashCreated(QWindow *window);
    void rootStarted();

private:
    void computeDesignSpace();
    void showFirstSplash();
    void queueAssets();
    bool startDisplayLayer();
    void warmUpFirstFrame();
    void scheduleRootStart();
    void setUpNotifications();
    void onNotification(const LocalNotification &notification);
    void continueStart();
    void onForeground();
    void onBackground();

    Options _options;
    std::unique_ptr<AssetManager> _assets;
    qreal _packagedScale = 2;
    QString _installDir;
    std::unique_ptr<QQmlApplicationEngine> _engine;
    std::unique_ptr<QWindow> _firstSplash;
    QPointer<Root> _root;
    IntroMovie *_introMovie = nullptr;
};
