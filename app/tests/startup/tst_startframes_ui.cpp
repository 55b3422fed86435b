#include "AppDriver.h"
#include "Root.h"
#include "VembrikEnglish.h"
#include "view/fx/IntroMovie.h"
#include "view/screens/MainScreen.h"

#include <QHash>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

using M = MainScreen;

namespace {

// The share of the picture taken by its most common colour: a bare stage (or
// an unpainted window) is one flat colour, the splash and the room are not.
double flatShare(const QImage &image)
{
    QHash<QRgb, int> counts;
    int samples = 0;
    int most = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            most = std::max(most, ++counts[image.pixel(x, y) & 0xffffff]);
            ++samples;
        }
    }
    return samples ? double(most) / samples : 1.0;
}

constexpr double BLANK_SHARE = 0.9;

} // namespace

// What the window shows from its first frame to the study room: the splash,
// then the room, never a bare stage. Grabbed every 50 ms, offscreen.
class TestStartFramesUi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppDriver> _driver;

private slots:
    void init() { _driver = std::make_unique<AppDriver>(); }
    void cleanup() { _driver.reset(); }

    void noBlankFrameFromSplashToRoom_data()
    {
        QTest::addColumn<bool>("returning");
        QTest::addColumn<bool>("watchMovie");
        QTest::addRow("returning learner") << true << false;
        QTest::addRow("fresh storage, movie ended at once") << false << false;
        QTest::addRow("fresh storage, movie played a while") << false << true;
    }
    void noBlankFrameFromSplashToRoom()
    {
        QFETCH(bool, returning);
        QFETCH(bool, watchMovie);
        if (returning)
            _driver->markPastFirstRun();
        _driver->setWindowSize(QSize(405, 720));
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp(400));
        QQuickWindow *window = _driver->window();
        IntroMovie *movie = _driver->app()->introMovie();
        Root *root = _driver->app()->root();

        // The window's first frames: the splash, before Root has started.
        const QImage first = window->grabWindow();
        QVERIFY(!first.isNull());
        QVERIFY2(flatShare(first) < BLANK_SHARE, qPrintable(QString::number(flatShare(first))));
        QVERIFY(_driver->find("displaySplash"));

        QElapsedTimer moviePlaying;
        int frames = 0;
        int movieFrames = 0;
        // Until the room is drawn in full over the splash and its strip takes touches.
        const auto settled = [&] {
            QQuickItem *strip = _driver->find(QStringLiteral("setStrip"));
            return _driver->currentScreen() == M::STUDY_ROOM_SCREEN && !root->splashVisible() &&
                   strip && strip->isEnabled() && !movie->playing();
        };
        QElapsedTimer timer;
        timer.start();
        while (!settled()) {
            QVERIFY2(timer.elapsed() < 20000, "the study room never settled");
            if (movie->playing()) {
                if (!moviePlaying.isValid())
                    moviePlaying.start();
                if (!watchMovie || moviePlaying.elapsed() > 1000)
                    movie->end();
            }
            const QImage frame = window->grabWindow();
            // The movie's own pictures are the movie's business.
            if (movie->playing()) {
                ++movieFrames;
            } else {
                const double share = flatShare(frame);
                if (share >= BLANK_SHARE) {
                    const QString name = QStringLiteral("blank-start-frame-%1").arg(frames);
                    frame.save(QStringLiteral(VEMBRIK_ARTIFACTS_DIR "/") + name + ".png");
                    QFAIL(qPrintable(QStringLiteral("frame %1 at %2 ms is blank (%3 flat), see %4")
                                         .arg(frames)
                                         .arg(timer.elapsed())
                                         .arg(share)
                                         .arg(name)));
                }
            }
            ++frames;
            QTest::qWait(50);
        }
        QVERIFY(frames > 3);
        QCOMPARE(movieFrames > 0, watchMovie);
        QVERIFY(!_driver->find("displaySplash"));
        QVERIFY(flatShare(window->grabWindow()) < BLANK_SHARE);
    }
};

QTEST_MAIN(TestStartFramesUi)
#include "tst_startframes_ui.moc"
