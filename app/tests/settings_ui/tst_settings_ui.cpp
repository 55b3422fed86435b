/*
 * Drives the running app by taps, mouse clicks and the back key, and checks both what is drawn and
 * what is left behind in LocalSaveData, the fake platform and the storage folder. A test first
 * prepares the store and, for the promotion, the content files; only then does it start the server
 * and the app, since the app is meant to find them at its start. ToastQueue, PopUpManager and
 * LocalSaveData are reached as process-wide state, so the app and the test see the same ones.
 * Positions are compared in stage units, 640 wide, whatever the size of the window.
 */
#include "AppDriver.h"
#include "UiQuery.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "platform/fake/FakePlatform.h"
#include "utils/ProcessIndicator.h"
#include "view/container/PopUpManager.h"
#include "view/fx/ToastQueue.h"
#include "view/screens/MainScreen.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <cmath>

using M = MainScreen;

namespace {

// A promotion picture with something on it, as a PNG file.
QByteArray promotionPicture(int width, int height)
{
    // A coloured ground with a band 20 in from the left, top and right: 510 x 640 gets a band of
    // 470 x 213. In a picture only 8 high the band starts below the edge and is clipped away,
    // leaving the plain ground.
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor("#5068AE"));
    QPainter painter(&image);
    painter.fillRect(QRect(20, 20, width - 40, height / 3), QColor("#F2B64C"));
    // Painting is finished before the image is encoded, so no painter is still active on it.
    painter.end();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

} // namespace

using UiQuery::childNamed;

// The settings screen, the tutor pop-up and the promotion as the learner sees
// them: the real app offscreen against the content server on loopback.
class TestSettingsUi : public QObject
{
    Q_OBJECT

private:
    // Made anew in init() and dropped in cleanup(), so no test inherits a running app from the one
    // before.
    std::unique_ptr<AppDriver> _driver;
    // Made with the test object, because init() already calls clear() on it before the first test
    // has started an app.
    std::unique_ptr<ToastLog> _toasts = std::make_unique<ToastLog>();

    // Writes the settings of a learner who has used the app before. openedASet goes into the
    // isShowInfo flag, on which the promotion depends: with true the card comes at the next start,
    // with false it stays away. The store is closed at the end, so a test that wants to add
    // something has to call LocalSaveData::init() again, as cacheDeletion() does.
    void seedStore(bool openedASet)
    {
        _driver->markPastFirstRun();
        LocalSaveData::init();
        LocalSaveData::setIsShowInfo(openedASet);
        LocalSaveData::setDidMigrate(true);
        LocalSaveData::setEnableAlarm(true);
        LocalSaveData::setEnableBackgroundPlay(false);
        LocalSaveData::setEnableWakeScreen(true);
        // Its absence would mark a first run, which writes the flags anew.
        LocalSaveData::setDownloadedWordIdx({});
        LocalSaveData::close();
    }

    // Starts the server before the app, which loads from it during its start. Call it after
    // seedStore() and writePromotion(), as the tests here do.
    void startOnStudyRoom()
    {
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        // A phone's full-HD screen, for the screenshots.
        _driver->window()->resize(1080, 1920);
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // A fresh log once the study room is up, so the checks of a test deal with the toasts from
        // here on.
        _toasts = std::make_unique<ToastLog>();
    }

    void openSettings()
    {
        QVERIFY(_driver->tap("btnSetting"));
        QVERIFY(_driver->waitForScreen(M::SETTINGS_SCREEN));
    }

    // Rows are numbered from 0 in the order of the labels in settingsScreen(): 0 is the tutor, 1
    // to 3 are the switches, 4 is mail, 5 is rating and 6 deletes the cache.
    QQuickItem *row(int index) { return _driver->find(QStringLiteral("settingRow%1").arg(index)); }
    // Reads the text drawn on the switch, not the stored flag, so that a screen which fails to
    // follow the store is noticed. The row has to exist, because the child found is used directly.
    QString switchText(int index)
    {
        return childNamed(row(index), "switchText")->property("text").toString();
    }

    // Puts the picture and the XML that points to it on the content server. load is the text
    // "true" or "false" that switches the promotion on or off. The two store addresses differ, so
    // promotionOverTheStudyRoom() can tell that the Android one was opened.
    void writePromotion(const QString &load, QSize picture = QSize(510, 640))
    {
        QVERIFY(_driver->writeContent("ad/promo.png",
                                      promotionPicture(picture.width(), picture.height())));
        const QString xml =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?><ads><app><id>1</id>"
                           "<load>%1</load><imgurl>%2ad/promo.png</imgurl>"
                           "<market_url_ios>https://apps.apple.com/app/id99</market_url_ios>"
                           "<market_url_and>market://details?id=net.plendix.other"
                           "</market_url_and></app></ads>")
                .arg(load, _driver->siteBase());
        QVERIFY(_driver->writeContent("ad/ad_contents.xml", xml.toUtf8()));
    }

private slots:
    void init()
    {
        _driver = std::make_unique<AppDriver>();
        _toasts->clear();
    }
    void cleanup()
    {
        disconnect(ToastQueue::instance(), nullptr, this, nullptr);
        // make_unique in init() builds the new driver before the old pointer is replaced, so
        // without this reset two drivers would exist at once.
        _driver.reset();
    }

    void settingsScreen()
    {
        seedStore(false);
        startOnStudyRoom();
        openSettings();
        QCOMPARE(_driver->text("versionLabel"), QStringLiteral("v1.0.0"));
        const QStringList labels = {"선생님 소개", "알람설정", "백그라운드 재생", "화면꺼짐 방지",
                                    "문의하기",    "평점주기", "캐시데이터 삭제"};
        for (int i = 0; i < labels.size(); ++i) {
            QQuickItem *r = row(i);
            QVERIFY2(r, qPrintable(labels.at(i)));
            QVERIFY(r->height() >= 85);
            QVERIFY(childNamed(r, "settingSwitch")->isVisible() ==
                    (i >= 1 && i <= 3)); // the switch rows
            // The reverse of the condition above: a row shows either a switch or an arrow, not
            // both and not neither.
            QVERIFY(childNamed(r, "settingArrow")->isVisible() == !(i >= 1 && i <= 3));
        }
        // The three values come from seedStore(): alarm on, background play off, screen kept on.
        QCOMPARE(switchText(1), QStringLiteral("ON"));
        QCOMPARE(switchText(2), QStringLiteral("OFF"));
        QCOMPARE(switchText(3), QStringLiteral("ON"));
        _driver->screenshot("settings");

        // The row outside its switch does nothing; the switch turns the alarm off.
        QQuickItem *alarm = row(1);
        // A point 120 from the left edge at half the row's height, away from the switch.
        // mapToScene() turns it from the row's units into window coordinates, which is what
        // mouseClick() takes.
        QTest::mouseClick(_driver->window(), Qt::LeftButton, Qt::NoModifier,
                          alarm->mapToScene(QPointF(120, alarm->height() / 2)).toPoint());
        // That nothing happens cannot be polled for, so a wrong reaction gets this long to show
        // itself.
        QTest::qWait(100);
        QCOMPARE(switchText(1), QStringLiteral("ON"));
        QVERIFY(_toasts->isEmpty());
        QVERIFY(_driver->tapItem(childNamed(alarm, "settingSwitch")));
        QVERIFY(_driver->waitFor([&] { return switchText(1) == QStringLiteral("OFF"); }));
        QVERIFY(!LocalSaveData::enableAlarm());
        QVERIFY(_driver->waitFor([&] { return _toasts->contains("알림이 해제되었습니다."); }));
        // Switching the alarm off also cancels the scheduled reminders, and does so once.
        QCOMPARE(_driver->fakes().notifications->cancelAllCalls, 1);

        QVERIFY(_driver->tapItem(childNamed(row(2), "settingSwitch")));
        QVERIFY(_driver->waitFor([&] { return switchText(2) == QStringLiteral("ON"); }));
        // Only the latest call counts here; whatever the start may have requested earlier is left
        // out of the comparison.
        QCOMPARE(_driver->fakes().background->runCalls.last(), true);

        // Rating and mail open in the system, again on a second press.
        QVERIFY(_driver->tapItem(row(5)));
        QVERIFY(_driver->tapItem(row(5)));
        QVERIFY(_driver->tapItem(row(4)));
        // Two taps on rating and one on mail give three entries in order of the taps, the first
        // two alike.
        const QList<QUrl> opened = _driver->fakes().urlOpener->openedUrls;
        QCOMPARE(opened.size(), 3);
        QCOMPARE(opened.at(0), opened.at(1));
        QCOMPARE(opened.at(2).scheme(), QStringLiteral("mailto"));

        // Opened again: the switches show what is stored.
        _driver->back();
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        openSettings();
        // Both are the opposite of what seedStore() wrote, so these values can only come from the
        // taps above.
        QCOMPARE(switchText(1), QStringLiteral("OFF"));
        QCOMPARE(switchText(2), QStringLiteral("ON"));
    }

    void tutorPopUp()
    {
        seedStore(false);
        startOnStudyRoom();
        openSettings();
        QVERIFY(_driver->tapItem(row(0)));
        QVERIFY(_driver->waitForItem("tutorInfo"));
        QTest::qWait(700); // the slide-in
        QCOMPARE(_driver->text("popUpTitle"), QStringLiteral("선생님 소개"));
        // The 510 x 680 panel at rest in the centre.
        QQuickItem *panel = _driver->find("tutorInfo");
        // The rectangle is mapped to the stage, which makes the check independent of the window
        // size. Across, (640 - 510) / 2 = 65; down, a stage 1138 high would give (1138 - 680) / 2
        // = 229.
        QCOMPARE(panel->mapRectToItem(_driver->find("stage"),
                                      QRectF(0, 0, panel->width(), panel->height())),
                 QRectF(65, (AppSettings::height - 680) / 2, 510, 680));
        _driver->screenshot("settings-tutor");
        QVERIFY(_driver->tap("tutorSocial"));
        QVERIFY(_driver->tap("tutorVideo"));
        QCOMPARE(_driver->fakes().urlOpener->openedUrls,
                 (QList<QUrl>{QUrl(AppSettings::TUTOR_PAGE_PROFILE()),
                              QUrl(AppSettings::TUTOR_PAGE_LECTURE())}));
        // Following the links leaves the pop-up open, so the back press below still has something
        // to close.
        QCOMPARE(PopUpManager::instance()->count(), 1);
        // Back closes the pop-up only; a second back the settings.
        _driver->back();
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        // Time for a wrongly passed-on back press to leave the settings before the current screen
        // is checked.
        QTest::qWait(200);
        QCOMPARE(_driver->currentScreen(), M::SETTINGS_SCREEN);
        QVERIFY(_driver->tapItem(row(0)));
        QVERIFY(_driver->waitForItem("tutorInfo"));
        // The close button has to be at rest before it is tapped, hence the same wait for the
        // slide-in.
        QTest::qWait(700);
        QVERIFY(_driver->tap("tutorClose"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QVERIFY(_driver->tap("settingClose"));
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
    }

    void cacheDeletion()
    {
        seedStore(false);
        const QDir storage(_driver->storage());
        for (const char *file :
             {"txt/nag/nag_00001.txt", "txt/sens/sen_00001.txt", "word/word_00001.mp3"}) {
            // QFile::open() does not create folders, so the path up to the file is made first, for
            // example txt/nag.
            QVERIFY(storage.mkpath(QFileInfo(storage.filePath(file)).path()));
            QFile f(storage.filePath(file));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("x");
        }
        // seedStore() has closed the store, so it is opened again to record downloads that match
        // the files, then closed before the app starts. The word list replaces the empty one
        // written there.
        LocalSaveData::init();
        LocalSaveData::setDownloadedNagTxtIdx({0});
        LocalSaveData::setDownloadedWordIdx({0});
        LocalSaveData::close();
        startOnStudyRoom();
        openSettings();
        QVERIFY(_driver->tapItem(row(6)));
        QVERIFY(_driver->waitFor([&] { return _toasts->contains("삭제되었습니다."); }));
        // By the time the toast appears the spinner must be gone.
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(!storage.exists("txt"));
        QVERIFY(!storage.exists("word"));
        // The record has to go with the files, or the store would still list texts that are no
        // longer on the disk.
        QVERIFY(LocalSaveData::downloadedNagTxtIdx()->isEmpty());
        // Again: nothing left, nothing happens.
        QVERIFY(_driver->tapItem(row(6)));
        QTest::qWait(300);
        // The count stays at the one toast of the first deletion, so the second tap added none.
        QCOMPARE(_toasts->count("삭제되었습니다."), 1);
    }

    void promotionOverTheStudyRoom()
    {
        writePromotion("true");
        seedStore(true);
        startOnStudyRoom();
        QVERIFY(_driver->waitForItem("promotionCard"));
        QTest::qWait(200);
        QQuickItem *card = _driver->find("promotionCard");
        // The picture with a margin of 5 on both sides: 510 + 10 = 520 wide and 640 + 10 = 650
        // high.
        QCOMPARE(card->width(), 520.0);
        QCOMPARE(card->height(), 650.0); // 510 x 640 shown as is, plus the margins
        // Centred on the stage.
        const QPointF at =
            _driver->find("promotion")->mapToItem(_driver->find("stage"), QPointF(0, 0));
        // (640 - 520) / 2 = 60. Less than one unit of difference is allowed for rounding.
        QVERIFY(qAbs(at.x() - 60) < 1);
        // What is centred is the card together with the gap of 15 and the 45 below it for the
        // close button, 710 in all. On a stage 1138 high the top would be at (1138 - 710) / 2 =
        // 214.
        QVERIFY(qAbs(at.y() - (AppSettings::height - (650 + 15 + 45)) / 2.0) < 1);
        _driver->screenshot("promotion");
        QVERIFY(_driver->tap("promotionPicture"));
        // A second tap opens the address again, which shows that the first one did not close the
        // promotion.
        QVERIFY(_driver->tap("promotionPicture"));
        QCOMPARE(_driver->fakes().urlOpener->openedUrls.size(), 2);
        QCOMPARE(_driver->fakes().urlOpener->openedUrls.first(),
                 QUrl("market://details?id=net.plendix.other"));
        QVERIFY(_driver->tap("promotionClose"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        // NaN means that no closing time is stored. The close button stores one, and that is what
        // keeps the card away after the restart below.
        QVERIFY(!std::isnan(LocalSaveData::closeAdTimeStamp()));

        // Closed with its button: not at the next start.
        QVERIFY(_driver->restartApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QTest::qWait(1000);
        QVERIFY(!_driver->find("promotionCard"));
    }

    // Whatever its size, the picture leaves the card and "닫 기" on the screen:
    // one that fits at 510 wide keeps that layout, a taller one is scaled
    // down with its aspect ratio kept.
    void promotionOfAnySizeFitsTheScreen_data()
    {
        // An empty size in "shown" means that the exact size is not fixed; the test then only asks
        // for a picture that uses most of the stage's height.
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSizeF>("shown"); // the picture on the card, design units
        QTest::addRow("fits 510 x 640") << QSize(510, 640) << QSizeF(510, 640);
        // At 510 wide this one would be 510 x 4096 / 1000 = 2089 high, more than the stage holds,
        // so it has to be scaled by its height.
        QTest::addRow("tall 1000 x 4096") << QSize(1000, 4096) << QSizeF(0, 0);
        // 510 x 1000 / 4096 = 124.5, shown as 125.
        QTest::addRow("wide 4096 x 1000") << QSize(4096, 1000) << QSizeF(510, 125);
        // 510 x 8 / 4096 is just under 1 and is shown as 1, so even the flattest picture keeps a
        // visible height.
        QTest::addRow("widest 4096 x 8") << QSize(4096, 8) << QSizeF(510, 1);
    }
    void promotionOfAnySizeFitsTheScreen()
    {
        QFETCH(QSize, picture);
        QFETCH(QSizeF, shown);
        // Set before the start, because startOnStudyRoom() resizes the window only after
        // startApp() has returned.
        _driver->setWindowSize(QSize(1080, 1920));
        writePromotion("true", picture);
        seedStore(true);
        startOnStudyRoom();
        QVERIFY(_driver->waitForItem("promotionCard"));
        QTest::qWait(300);
        _driver->screenshot(
            QStringLiteral("promotion-%1x%2").arg(picture.width()).arg(picture.height()));
        QQuickItem *stage = _driver->find("stage");
        const QRectF screen(0, 0, AppSettings::width, AppSettings::height);
        // Maps an item's whole rectangle into stage units, so that card, button and picture can be
        // compared with each other and with the screen.
        auto onStage = [stage](QQuickItem *item) {
            return item->mapRectToItem(stage, QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF card = onStage(_driver->find("promotionCard"));
        const QRectF close = onStage(_driver->find("promotionClose"));
        const QRectF shownPicture = onStage(_driver->find("promotionPicture"));
        QVERIFY2(screen.contains(card), qPrintable(QStringLiteral("card %1,%2 %3 x %4")
                                                       .arg(card.x())
                                                       .arg(card.y())
                                                       .arg(card.width())
                                                       .arg(card.height())));
        QVERIFY2(screen.contains(close),
                 qPrintable(QStringLiteral("close at y %1").arg(close.y())));
        QCOMPARE(close.top(), card.bottom() + 15);
        // The picture keeps its aspect ratio, framed by 5 on every side.
        QVERIFY(qAbs(shownPicture.width() / shownPicture.height() -
                     double(picture.width()) / picture.height()) <
                0.01 * picture.width() / picture.height() + 1 / shownPicture.height());
        QCOMPARE(card.adjusted(5, 5, -5, -5), shownPicture);
        if (!shown.isEmpty())
            QCOMPARE(shownPicture.size(), shown);
        else
            QVERIFY(shownPicture.height() > 0.8 * AppSettings::height);
        QVERIFY(_driver->tap("promotionClose"));
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QVERIFY(!std::isnan(LocalSaveData::closeAdTimeStamp()));
    }

    // The same store is used before and after the restart without seeding it again, so the card
    // can only come from what opening the set has saved.
    void promotionOnceASetWasOpened()
    {
        writePromotion("true");
        seedStore(false);
        startOnStudyRoom();
        // Long enough for a card that should not come to appear, as its absence cannot be waited
        // for.
        QTest::qWait(800);
        QVERIFY(!_driver->find("promotionCard")); // no set opened yet
        QVERIFY(_driver->waitForItem("set0"));
        QVERIFY(_driver->tap("set0"));
        QVERIFY(_driver->waitForScreen(M::STUDY_LIST_SCREEN));
        QVERIFY(_driver->restartApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->waitForItem("promotionCard"));
    }

    void promotionRemovedByBackComesAgain()
    {
        writePromotion("true");
        seedStore(true);
        startOnStudyRoom();
        QVERIFY(_driver->waitForItem("promotionCard"));
        _driver->back();
        QVERIFY(_driver->waitFor([] { return PopUpManager::instance()->count() == 0; }));
        QCOMPARE(_driver->currentScreen(), M::STUDY_ROOM_SCREEN);
        // Back removes the card without storing a closing time, unlike the close button, so the
        // next start shows it again.
        QVERIFY(std::isnan(LocalSaveData::closeAdTimeStamp()));
        QVERIFY(_driver->restartApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->waitForItem("promotionCard"));
    }

    void promotionSwitchedOff()
    {
        // The picture and the addresses are the same as in the other tests; only the load value
        // keeps the card away.
        writePromotion("false");
        seedStore(true);
        startOnStudyRoom();
        QTest::qWait(1000);
        QVERIFY(!_driver->find("promotionCard"));
        QCOMPARE(PopUpManager::instance()->count(), 0);
    }
};

QTEST_MAIN(TestSettingsUi)
#include "tst_settings_ui.moc"
