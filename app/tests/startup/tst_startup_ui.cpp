#include "AppDriver.h"
#include "Root.h"
#include "VembrikEnglish.h"
#include "appdata/AppDB.h"
#include "platform/api/LocalNotification.h"
#include "platform/fake/FakePlatform.h"
#include "theme/AssetManager.h"
#include "theme/BaseTheme.h"
#include "theme/EmbedAssets.h"
#include "theme/PictureProvider.h"
#include "utils/ProcessIndicator.h"
#include "view/fx/ToastQueue.h"
#include "view/screens/MainScreen.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QTest>

using M = MainScreen;

// Starting on a study database that cannot be read, driven through the real
// app offscreen against the real server on loopback.
class TestStartupUi : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<AppDriver> _driver;

    QString dbPath() const { return QDir(_driver->storage()).filePath(AppDB::DB_NAME); }

private slots:
    void init() { _driver = std::make_unique<AppDriver>(); }
    void cleanup() { _driver.reset(); }

    void unreadableDatabaseStartsAfresh_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::addRow("garbage bytes") << "garbage";
        QTest::addRow("a folder in its place") << "folder";
        QTest::addRow("truncated") << "truncated";
    }
    void unreadableDatabaseStartsAfresh()
    {
        QFETCH(QString, damage);
        _driver->markPastFirstRun();
        QFile file(dbPath());
        if (damage == "garbage") {
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(4096, '\x7f'));
            file.close();
        } else if (damage == "folder") {
            QVERIFY(QDir().mkpath(dbPath() + "/x"));
        } else {
            {
                AppDB db(dbPath());
                for (int idx = 0; idx < 400; ++idx)
                    db.insertFavorData(idx);
                QVERIFY(db.checkpoint());
            }
            QVERIFY(file.resize(4096));
        }
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp(400));
        // The learner arrives in the study room, told once that the record restarted.
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->waitFor(
            [] { return ToastQueue::instance()->text() == Root::DB_RESET_TOAST; }, 3000));
        if (damage == "garbage")
            _driver->screenshot("database-restarted");
        QVERIFY(!ProcessIndicator::shared()->visible());
        const QStringList aside = QDir(_driver->storage())
                                      .entryList({AppDB::DB_NAME + ".unreadable-*"},
                                                 QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY2(!aside.isEmpty(), qPrintable(aside.join(' ')));
        QVERIFY(QFileInfo(dbPath()).isFile());

        // The next start finds the fresh database readable: no second toast.
        QVERIFY(_driver->restartApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QTest::qWait(300);
        QVERIFY(ToastQueue::instance()->text() != Root::DB_RESET_TOAST);
    }

    void notificationIsCancelledWhateverItsPayload_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addRow("readable") << "{\"currentMonth\":0,\"currentDay\":1}";
        QTest::addRow("not JSON") << "{currentMonth:";
        QTest::addRow("empty") << "";
    }
    void notificationIsCancelledWhateverItsPayload()
    {
        QFETCH(QString, payload);
        _driver->markPastFirstRun();
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        LocalNotification notification;
        notification.id = 41;
        notification.payload = payload;
        _driver->fakes().notifications->fireArrived(notification);
        QCOMPARE(_driver->fakes().notifications->cancelledIds, QList<int>{41});
    }

    void backgroundLeavesTheRecordInTheOneFile()
    {
        _driver->markPastFirstRun();
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // The study room's first visit wrote its month rows: the log holds them.
        QVERIFY(QFileInfo(dbPath() + "-wal").size() > 0);
        _driver->fakes().appState->setForeground(false);
        QCOMPARE(QFileInfo(dbPath() + "-wal").size(), 0);
        // A copy of the file alone, as a backup would take it, has the rows.
        const QString copy = QDir(_driver->storage()).filePath("copy.sql");
        QVERIFY(QFile::copy(dbPath(), copy));
        {
            AppDB db(copy);
            QCOMPARE(int(db.openState()), int(AppDB::OpenState::Opened));
            int rows = 0;
            db.selectDataAtMonth(AppDB::PROGRESS_TABLE, 0,
                                 [&rows](const AppDB::Rows &r) { rows = r ? int(r->size()) : 0; });
            QCOMPARE(rows, 16);
        }
        _driver->fakes().appState->setForeground(true);
    }

    void databaseThatCannotBeMadeQuits()
    {
        // A storage path longer than SQLite accepts: neither the file nor a
        // fresh one can be opened, while the key/value store still works.
        QString deep;
        for (int i = 0; i < 4; ++i)
            deep += QString(150, QChar('d' + i)) + '/';
        _driver->useStorageBelow(deep);
        _driver->markPastFirstRun();
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForItem("confirmDialog"));
        QTest::qWait(600); // the slide-in
        QCOMPARE(_driver->text("popUpTitle"), Root::NETWORK_TITLE);
        QCOMPARE(_driver->text("confirmMessage"), Root::DB_FAILED_MESSAGE);
        QVERIFY(!_driver->find("confirmNo"));
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(!_driver->app()->root()->navigator());
        _driver->screenshot("database-failed");
        QVERIFY(_driver->tap("confirmYes"));
        QCOMPARE(_driver->fakes().appExit->exitCodes, QList<int>{1});
    }

    // The desktop's window shows a design unit with one pixel: the 1 px set
    // serves it; a phone's 1080 pixels take the 2 px set. Either way the views
    // get the same design sizes.
    void pictureSetFollowsTheScreen_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<qreal>("scale");
        QTest::addRow("desktop window 405 wide") << QSize(405, 720) << qreal(1);
        QTest::addRow("phone 1080 wide") << QSize(1080, 1920) << qreal(2);
    }
    void pictureSetFollowsTheScreen()
    {
        QFETCH(QSize, window);
        QFETCH(qreal, scale);
        _driver->markPastFirstRun();
        _driver->setWindowSize(window);
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QCOMPARE(_driver->app()->packagedScale(), scale);
        QCOMPARE(_driver->app()->assets()->packagedScale(), scale);

        // Design sizes from the 2 px files beside the app.
        const QString appDir = QStringLiteral(VEMBRIK_APP_DIR);
        auto *engine = _driver->app()->engine();
        for (const auto &[provider, name] :
             {std::pair{BaseTheme::ASSETS_PROVIDER, QStringLiteral("btnSetting")},
              std::pair{BaseTheme::ATLAS_PROVIDER, QStringLiteral("bgHeader")},
              std::pair{BaseTheme::EMBED_PROVIDER, EmbedAssets::BACKGROUND}}) {
            auto *pictures = static_cast<PictureProvider *>(engine->imageProvider(provider));
            QVERIFY(pictures);
            const QImage picture = pictures->picture(name);
            QVERIFY2(!picture.isNull(), qPrintable(name));
            QCOMPARE(picture.devicePixelRatio(), scale);
            // The texture the scene sees is in design units whatever the set.
            QSize size;
            std::unique_ptr<QQuickTextureFactory> texture(
                pictures->requestTexture(name, &size, QSize()));
            QVERIFY(texture);
            QCOMPARE(size, (QSizeF(picture.size()) / scale).toSize());
        }
        // The cat's backdrop as the view shows it.
        QQuickItem *backdrop = _driver->find("catBackdrop");
        QVERIFY(backdrop);
        QCOMPARE(backdrop->property("status").toInt(), 1); // Image.Ready
        const QString name = backdrop->property("source").toUrl().fileName();
        const QSize backdropSize = QImage(appDir + "/atlascat/" + name + ".png").size() / 2;
        QVERIFY2(!backdropSize.isEmpty(), qPrintable(name));
        QCOMPARE(backdrop->property("sourceSize").toSize(), backdropSize);
    }
};

QTEST_MAIN(TestStartupUi)
#include "tst_startup_ui.moc"
