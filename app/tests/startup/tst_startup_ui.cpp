#include "AppDriver.h"
#include "FileSizeCap.h"
#include "Root.h"
#include "UiQuery.h"
#include "VembrikEnglish.h"
#include "appdata/AppDB.h"
#include "appdata/LocalSaveData.h"
#include "base/DurableFile.h"
#include "base/DurableWriter.h"
#include "platform/api/LocalNotification.h"
#include "platform/fake/FakePlatform.h"
#include "theme/AssetManager.h"
#include "theme/BaseTheme.h"
#include "theme/EmbedAssets.h"
#include "theme/PictureProvider.h"
#include "utils/NotificationsHelper.h"
#include "utils/ProcessIndicator.h"
#include "view/fx/ToastQueue.h"
#include "view/screens/MainScreen.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <cmath>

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
        // Every toast from the start on: on a slow device the toast may be
        // over before the study room has slid in.
        ToastLog toasts;
        QVERIFY(_driver->startApp(400));
        // The learner arrives in the study room, told once that the record restarted.
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QVERIFY(_driver->waitFor([&] { return toasts.contains(Root::DB_RESET_TOAST); }, 3000));
        QCOMPARE(toasts.count(Root::DB_RESET_TOAST), 1);
        if (damage == "garbage")
            _driver->screenshot("database-restarted");
        QVERIFY(!ProcessIndicator::shared()->visible());
        const QStringList aside = QDir(_driver->storage())
                                      .entryList({AppDB::DB_NAME + ".unreadable-*"},
                                                 QDir::AllEntries | QDir::NoDotAndDotDot);
        QVERIFY2(!aside.isEmpty(), qPrintable(aside.join(' ')));
        QVERIFY(QFileInfo(dbPath()).isFile());

        // The next start finds the fresh database readable: no second toast.
        toasts.clear();
        QVERIFY(_driver->restartApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        QTest::qWait(300);
        QVERIFY(ToastQueue::instance()->text() != Root::DB_RESET_TOAST);
        QVERIFY(!toasts.contains(Root::DB_RESET_TOAST));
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

    // A cache list's write still waiting on the writer thread is on disk once
    // the app has gone to the background.
    void backgroundFlushesTheStore()
    {
        _driver->markPastFirstRun();
        QVERIFY(_driver->startServer());
        QVERIFY(_driver->startApp());
        QVERIFY(_driver->waitForScreen(M::STUDY_ROOM_SCREEN));
        // Another file's write holds the writer thread, so the list's waits.
        QSemaphore held;
        QSemaphore open;
        DurableFile::setBeforeRenameHook([&](const QString &) {
            if (QThread::currentThread() == qApp->thread())
                return;
            held.release();
            open.tryAcquire(1, 10000);
        });
        DurableWriter::replace(QDir(_driver->storage()).filePath("held"), "x", {});
        QVERIFY(held.tryAcquire(1, 10000));
        LocalSaveData::inBackground([] { LocalSaveData::setDownloadedNagIdx({7}); });
        _driver->fakes().appState->setForeground(false);
        QFile store(LocalSaveData::storePath());
        QVERIFY(store.open(QIODevice::ReadOnly));
        const QJsonObject stored = QJsonDocument::fromJson(store.readAll()).object();
        QCOMPARE(stored.value("downloadedNagIdx").toArray(), QJsonArray{7});
        open.release();
        QVERIFY(DurableWriter::waitForAll(10000));
        DurableFile::setBeforeRenameHook({});
        _driver->fakes().appState->setForeground(true);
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

    // A storage that refuses the record: the learner is told, the app quits
    // on the one button, and neither the file nor a booked reminder is touched.
    void refusingStorageQuitsLeavingTheRecord_data()
    {
        QTest::addColumn<QString>("storage");
        QTest::addRow("a path SQLite cannot use") << "deep";
        QTest::addRow("every write refused") << "capped";
    }
    void refusingStorageQuitsLeavingTheRecord()
    {
        QFETCH(QString, storage);
        if (storage == "deep") {
            // Longer than SQLite accepts, while the key/value store still works.
            QString deep;
            for (int i = 0; i < 4; ++i)
                deep += QString(150, QChar('d' + i)) + '/';
            _driver->useStorageBelow(deep);
        }
        _driver->markPastFirstRun();
        const double fire = QDateTime::currentMSecsSinceEpoch() + 86400000.0;
        QByteArray recordBefore;
        if (storage == "capped") {
            // A booked set and its reminder, as a run before left them.
            {
                AppDB db(dbPath());
                db.updateProgressData(0, 0, 1023, 1, fire);
            }
            QFile file(dbPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            recordBefore = file.readAll();
        }
        QVERIFY(_driver->startServer());
        {
            std::unique_ptr<FileSizeCap> cap;
            if (storage == "capped")
                cap = std::make_unique<FileSizeCap>();
            // Root starts late enough to hand the fake a reminder first, even
            // on a loaded machine.
            QVERIFY(_driver->startApp(3000));
            if (storage == "capped") {
                // Pending before Root's start looks at the reminders.
                QVERIFY(!ProcessIndicator::shared()->visible());
                LocalNotification reminder;
                reminder.id = NotificationsHelper::setNotificationId(0, 0);
                reminder.channel = NotificationsHelper::CHANNEL_ID;
                reminder.fireTime = fire;
                _driver->fakes().notifications->schedule(reminder);
            }
            QVERIFY(_driver->waitForItem("confirmDialog", 20000));
            QTest::qWait(600); // the slide-in
        }
        QCOMPARE(_driver->text("popUpTitle"), Root::NETWORK_TITLE);
        QCOMPARE(_driver->text("confirmMessage"), Root::DB_STORAGE_MESSAGE);
        QVERIFY(!_driver->find("confirmNo"));
        QVERIFY(!ProcessIndicator::shared()->visible());
        QVERIFY(!_driver->app()->root()->navigator());
        if (storage == "deep")
            _driver->screenshot("database-failed");
        if (storage == "capped") {
            QFile file(dbPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), recordBefore);
            QVERIFY(QDir(_driver->storage())
                        .entryList({AppDB::DB_NAME + ".unreadable-*"}, QDir::AllEntries)
                        .isEmpty());
            QCOMPARE(_driver->fakes().notifications->pending().size(), 1);
            QVERIFY(_driver->fakes().notifications->cancelledIds.isEmpty());
        }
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
        // The cat's backdrop as the view shows it: at its design size, loaded
        // at the pixels it covers.
        QQuickItem *backdrop = _driver->find("catStill");
        QVERIFY(backdrop);
        const QString name = backdrop->property("backdrop").toString();
        const QSize backdropSize = QImage(appDir + "/atlascat/" + name + ".png").size() / 2;
        QVERIFY2(!backdropSize.isEmpty(), qPrintable(name));
        QCOMPARE(backdrop->size().toSize(), backdropSize);
        const QSizeF shown = backdrop->mapRectToScene(backdrop->boundingRect()).size() *
                             _driver->window()->effectiveDevicePixelRatio();
        const QSize loaded = backdrop->property("pixelSize").toSize();
        QVERIFY2(!loaded.isEmpty() && std::abs(loaded.width() - shown.width()) <= 1 &&
                     std::abs(loaded.height() - shown.height()) <= 1,
                 qPrintable(QStringLiteral("shown %1x%2 px, loaded %3x%4")
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(loaded.width())
                                .arg(loaded.height())));
    }
};

QTEST_MAIN(TestStartupUi)
#include "tst_startup_ui.moc"
