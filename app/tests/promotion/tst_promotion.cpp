/*
 * Follows a promotion from its XML to its closing: parsing good and broken input, loading the
 * picture, showing the pop-up and storing when it was closed. Pictures are made in memory and
 * served by a local HTTP server, while fakes record the opened addresses and toasts. Settings,
 * saved data and the pop-up layer outlive a single case, so init() sets them up and cleanup()
 * clears them each time. Loading is asynchronous, so the cases wait for a signal or for the
 * layer's count before they check the result.
 */
#include "TestHttpServer.h"
#include "appdata/AppSettings.h"
#include "appdata/LocalSaveData.h"
#include "manager/PromotionCheck.h"
#include "manager/PromotionEntry.h"
#include "net/PictureLoader.h"
#include "platform/api/Platform.h"
#include "platform/fake/FakePlatform.h"
#include "view/container/ADContainer.h"
#include "view/container/PopUpManager.h"
#include "view/screens/IntroScreen.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <memory>

namespace {

// The time the replaced clock gives in every case, in milliseconds. It stands still, so a stored
// closing time can be compared for equality.
constexpr double NOW = 1766448000000.0;

// A single flat colour, encoded in memory in the named format. It compresses to few bytes even at
// large sizes; the cases compare its size, not its content.
QByteArray picture(int width, int height, const char *format = "PNG")
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor("#E1676B"));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QString app(const QString &children)
{
    return QStringLiteral("<app>") + children + QStringLiteral("</app>");
}

} // namespace

class TestPromotion : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> _dir;
    std::unique_ptr<TestHttpServer> _server;
    // Keeps hold of the installed fakes, so that a case can read what was asked of the platform.
    FakePlatform _fakes;

    // Leaves load at its default, which counts as switched on. The two stores get different
    // addresses, so a case can tell which one was opened.
    PromotionEntry entryFor(const QString &imgurl) const
    {
        PromotionEntry entry;
        entry.id = QStringLiteral("3");
        entry.imgurl = imgurl;
        entry.marketUrlIos = QStringLiteral("https://apps.apple.com/app/id42");
        entry.marketUrlAnd = QStringLiteral("market://details?id=net.plendix.other");
        return entry;
    }

    // The type says image/png whatever the body is, so the JPEG and HTML cases cannot be told
    // apart by the header.
    void serve(const QByteArray &path, const QByteArray &body, int status = 200)
    {
        TestHttpServer::Response response;
        response.status = status;
        response.body = body;
        response.contentType = "image/png";
        _server->route(path, response);
    }

private slots:
    void init()
    {
        _dir = std::make_unique<QTemporaryDir>();
        AppSettings::resetSettings();
        AppSettings::setStorageRoot(_dir->path());
        AppSettings::setClock([] { return NOW; });
        AppSettings::isIOS = false;
        // Closed and opened again after the storage root has moved, so that the store belongs to
        // this case's folder and holds no closing time yet.
        LocalSaveData::close();
        LocalSaveData::init();
        _fakes = FakePlatform::install();
        _server = std::make_unique<TestHttpServer>();
        QVERIFY(_server->listen());
    }
    void cleanup()
    {
        PopUpManager::instance()->removeAll();
        // A deleteLater() waits for an event loop, which may not run again before the next lines.
        // Sending the event by hand destroys removed pop-ups while the server and the fakes are
        // still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _server.reset();
        Platform::reset();
        LocalSaveData::close();
        AppSettings::setClock(nullptr);
        AppSettings::resetSettings();
        // Set by hand here and in init(), since iosOpensItsOwnStore() turns it on and a failed
        // check returns from the case at once.
        AppSettings::isIOS = false;
        // The folder goes last, after the store inside it has been closed.
        _dir.reset();
    }

    void parsing_data()
    {
        QTest::addColumn<QString>("xml");
        // Where this is false there is no entry, and the values of the columns after it are not
        // looked at.
        QTest::addColumn<bool>("parsed");
        QTest::addColumn<bool>("on");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("imgurl");
        // %1 takes the text of load, so the first two rows differ in that element only.
        const QString full = QStringLiteral("<id>5</id><load>%1</load>"
                                            "<imgurl>https://cdn.test/a.png</imgurl>"
                                            "<market_url_ios>https://apps.apple.com/app/id1"
                                            "</market_url_ios><market_url_and>market://details?"
                                            "id=a.b</market_url_and>");
        QTest::addRow("load false")
            << "<ads>" + app(full.arg("false")) + "</ads>" << true << false << "5"
            << "https://cdn.test/a.png";
        QTest::addRow("load true")
            << "<ads>" + app(full.arg("true")) + "</ads>" << true << true << "5"
            << "https://cdn.test/a.png";
        QTest::addRow("load absent")
            << "<ads>" + app("<id>6</id><imgurl>https://cdn.test/b.png</imgurl>") + "</ads>" << true
            << true << "6"
            << "https://cdn.test/b.png";
        // The spaces do not count: " false " still switches the promotion off.
        QTest::addRow("load with spaces around false")
            << "<ads>" + app("<load> false </load>") + "</ads>" << true << false << ""
            << "";
        QTest::addRow("two app elements: the first counts")
            << "<ads>" + app("<id>1</id><load>false</load>") +
                   app("<id>2</id><load>true</load><imgurl>https://cdn.test/c.png</imgurl>") +
                   "</ads>"
            << true << false << "1"
            << "";
        QTest::addRow("any root name, unknown elements and attributes ignored")
            << "<?xml version=\"1.0\"?><promo v=\"2\"><note>x</note>" +
                   app("<extra a=\"1\">y</extra><id>9</id><imgurl kind=\"png\">"
                       "https://cdn.test/d.png</imgurl>") +
                   "</promo>"
            << true << true << "9"
            << "https://cdn.test/d.png";
        // An empty app element still gives an entry, switched on and with empty texts.
        QTest::addRow("missing elements") << "<ads><app/></ads>" << true << true << ""
                                          << "";
        QTest::addRow("no app element") << "<ads><banner/></ads>" << false << false << ""
                                        << "";
        QTest::addRow("malformed before the app")
            << "<ads><app><id>1</i></app></ads>" << false << false << ""
            << "";
        // The first app is complete here and the fault comes after it, yet there is no entry: the
        // whole text has to be well-formed.
        QTest::addRow("malformed after the first app")
            << "<ads>" + app("<id>1</id>") + "<app><id>2</ad>" << false << false << ""
            << "";
        QTest::addRow("cut short") << "<ads>" + app("<id>1</id>") << false << false << ""
                                   << "";
        QTest::addRow("not xml") << "load=true" << false << false << ""
                                 << "";
        QTest::addRow("empty") << "" << false << false << ""
                               << "";
    }
    void parsing()
    {
        QFETCH(QString, xml);
        QFETCH(bool, parsed);
        QFETCH(bool, on);
        QFETCH(QString, id);
        QFETCH(QString, imgurl);
        const std::optional<PromotionEntry> entry = PromotionEntry::parse(xml);
        QCOMPARE(entry.has_value(), parsed);
        // There is nothing more to compare, and reading through an empty optional would be
        // undefined.
        if (!entry)
            return;
        QCOMPARE(entry->isOn(), on);
        QCOMPARE(entry->id, id);
        QCOMPARE(entry->imgurl, imgurl);
    }

    // How the view scales the picture is the dialogs test's.
    void pictureComesInWhole_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("height");
        QTest::addRow("very tall 510x2000") << 510 << 2000;
        QTest::addRow("very wide 2000x100") << 2000 << 100;
        QTest::addRow("small") << 255 << 300;
        QTest::addRow("square") << 1020 << 1020;
    }
    void pictureComesInWhole()
    {
        QFETCH(int, width);
        QFETCH(int, height);
        serve("/ad/promo.png", picture(width, height));
        // The container starts loading without a further call. The reply needs the event loop,
        // which first runs in wait(), so the spy made below is in place in time.
        ADContainer ad(entryFor(_server->url("/ad/promo.png")));
        QVERIFY(!ad.isComplete());
        QVERIFY(ad.pictureSize().isEmpty()); // until the picture is in
        QSignalSpy completed(&ad, &ADContainer::completed);
        QVERIFY(completed.wait(5000));
        QCOMPARE(ad.pictureSize(), QSize(width, height));
        QVERIFY(ad.pictureSource().startsWith("data:image/png;base64,"));
        // mid(22) skips the prefix checked above, which is 22 characters long. The rest has to
        // decode to a PNG of the served size, so 510x2000 comes back as 510x2000 and not scaled
        // down.
        const QImage shown =
            QImage::fromData(QByteArray::fromBase64(ad.pictureSource().mid(22).toLatin1()), "PNG");
        QCOMPARE(shown.size(), QSize(width, height));
    }

    void jpegPicture()
    {
        serve("/ad/promo.jpg", picture(400, 200, "JPEG"));
        ADContainer ad(entryFor(_server->url("/ad/promo.jpg")));
        QSignalSpy completed(&ad, &ADContainer::completed);
        QVERIFY(completed.wait(5000));
        QCOMPARE(ad.pictureSize(), QSize(400, 200));
    }

    void pictureThatNeverComes_data()
    {
        QTest::addColumn<QString>("imgurl");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        // A good picture is served at this path, so it is the address without a host that has to
        // fail.
        QTest::addRow("relative address") << "ad/promo.png" << picture(10, 10) << 200;
        QTest::addRow("empty address") << "" << QByteArray() << 200;
        QTest::addRow("not a web address") << "file:///etc/passwd" << QByteArray() << 200;
        QTest::addRow("unreachable") << "http://127.0.0.1:9/ad/promo.png" << QByteArray() << 200;
        // The body is a good picture, so the 404 alone has to make it fail.
        QTest::addRow("not found") << "SERVER/ad/promo.png" << picture(10, 10) << 404;
        QTest::addRow("not a picture") << "SERVER/ad/promo.png" << QByteArray("<html/>") << 200;
        // 60 bytes hold the PNG signature (8) and the header chunk (25), so the size can still be
        // read but the picture data is cut off.
        QTest::addRow("cut-off picture")
            << "SERVER/ad/promo.png" << picture(300, 300).left(60) << 200;
        // One pixel over the limit in width and only 2 high, so the side is refused and not the
        // number of bytes.
        QTest::addRow("too large to show")
            << "SERVER/ad/promo.png" << picture(PictureLoader::MAX_SIDE + 1, 2) << 200;
    }
    void pictureThatNeverComes()
    {
        QFETCH(QString, imgurl);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        serve("/ad/promo.png", body, status);
        // Qt Test fills the table before it calls init(), when this row's server does not exist
        // yet, so the rows carry a placeholder for its address.
        imgurl.replace("SERVER", _server->url());
        // The container goes away by itself when the load fails. QPointer turns null then, where a
        // plain pointer would dangle.
        QPointer<ADContainer> ad = IntroScreen::showPromotion(entryFor(imgurl));
        QVERIFY(ad);
        // Even an address refused without any request has to report its failure through the event
        // loop; a signal sent from within showPromotion() would come before this spy.
        QSignalSpy failed(ad.data(), &ADContainer::failed);
        QVERIFY(failed.wait(5000));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!ad); // dropped, never shown
        QCOMPARE(PopUpManager::instance()->count(), 0);
        // The time is NaN as long as no closing has been stored, and NaN equals nothing, hence
        // isnan().
        QVERIFY(std::isnan(LocalSaveData::closeAdTimeStamp()));
        QVERIFY(_fakes.toast->texts.isEmpty());
    }

    void pictureLoadEndsWithinItsLimits_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("body");
        QTest::addRow("server never answers")
            << int(TestHttpServer::Mode::NeverAnswer) << picture(10, 10);
        // A valid picture with MAX_BYTES more behind it, so the body is over the cap by the length
        // of the picture.
        QTest::addRow("body over the size cap")
            << int(TestHttpServer::Mode::Normal)
            << picture(10, 10) + QByteArray(PictureLoader::MAX_BYTES, 'x');
    }
    void pictureLoadEndsWithinItsLimits()
    {
        QFETCH(int, mode);
        QFETCH(QByteArray, body);
        TestHttpServer::Response response;
        response.body = body;
        response.mode = TestHttpServer::Mode(mode);
        _server->route("/ad/promo.png", response);
        PictureLoader loader;
        // Far below the 3000 ms checked further down, so a server that never answers must be ended
        // by the loader's own deadline. It is set before load() starts the request.
        loader.setDeadline(500);
        QSignalSpy failed(&loader, &PictureLoader::failed);
        QSignalSpy loaded(&loader, &PictureLoader::loaded);
        QElapsedTimer clock;
        clock.start();
        loader.load(_server->url("/ad/promo.png"));
        QVERIFY(failed.wait(5000));
        QVERIFY(clock.elapsed() < 3000);
        // Leaves time for a second failed or a late loaded signal to arrive before they are
        // counted.
        QTest::qWait(50);
        QCOMPARE(failed.count(), 1);
        QCOMPARE(loaded.count(), 0);
    }

    void shownCentredAndClosedWithItsButton()
    {
        serve("/ad/promo.png", picture(510, 600));
        ADContainer *ad = IntroScreen::showPromotion(entryFor(_server->url("/ad/promo.png")));
        PopUpManager *layer = PopUpManager::instance();
        QCOMPARE(layer->count(), 0); // not before the picture
        QVERIFY(QTest::qWaitFor([&] { return layer->count() == 1; }, 5000));
        QCOMPARE(layer->top(), ad);
        // The layer is a list model, and with one pop-up in it row 0 is also the top.
        const QModelIndex at = layer->index(0);
        QCOMPARE(at.data(PopUpManager::PlacementRole).toInt(), int(PopUpManager::Centred));
        QCOMPARE(at.data(PopUpManager::ModalRole).toBool(), true);

        // Taps open the store each time and leave it open.
        ad->pressPicture();
        ad->pressPicture();
        QCOMPARE(_fakes.urlOpener->openedUrls,
                 (QList<QUrl>{QUrl("market://details?id=net.plendix.other"),
                              QUrl("market://details?id=net.plendix.other")}));
        QCOMPARE(layer->count(), 1);
        QVERIFY(std::isnan(LocalSaveData::closeAdTimeStamp()));

        // The close button is what stores the time; the taps on the picture above left it NaN.
        ad->pressClose();
        QCOMPARE(layer->count(), 0);
        QCOMPARE(LocalSaveData::closeAdTimeStamp(), NOW);
        // Away for three days, and back after them.
        QVERIFY(!PromotionEntry::isDue(LocalSaveData::closeAdTimeStamp(), NOW + 259200000));
        // 3 * 24 * 3600 * 1000 = 259200000 ms. Exactly that long after closing is not due yet; one
        // millisecond more is.
        QVERIFY(PromotionEntry::isDue(LocalSaveData::closeAdTimeStamp(), NOW + 259200001));
    }

    void iosOpensItsOwnStore()
    {
        AppSettings::isIOS = true;
        serve("/ad/promo.png", picture(100, 100));
        ADContainer ad(entryFor(_server->url("/ad/promo.png")));
        ad.pressPicture(); // before the picture: nothing
        QVERIFY(_fakes.urlOpener->openedUrls.isEmpty());
        QSignalSpy completed(&ad, &ADContainer::completed);
        QVERIFY(completed.wait(5000));
        ad.pressPicture();
        // One address after two taps: the early one was dropped and not kept until the picture
        // came.
        QCOMPARE(_fakes.urlOpener->openedUrls,
                 QList<QUrl>{QUrl("https://apps.apple.com/app/id42")});
    }

    void removedByTheBackKeyStoresNothing()
    {
        serve("/ad/promo.png", picture(510, 300));
        IntroScreen::showPromotion(entryFor(_server->url("/ad/promo.png")));
        PopUpManager *layer = PopUpManager::instance();
        QVERIFY(QTest::qWaitFor([&] { return layer->count() == 1; }, 5000));
        layer->removeAll(); // what the study room's back key does
        // pressClose() was never called, so no time may be stored. The deferred deletion runs
        // before the check, so that a time written on destruction would show too.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(std::isnan(LocalSaveData::closeAdTimeStamp()));
    }

    void switchedOffLoadsNoPicture()
    {
        serve("/ad/promo.png", picture(100, 100));
        PromotionEntry entry = entryFor(_server->url("/ad/promo.png"));
        entry.load = QStringLiteral("false");
        ADContainer ad(entry);
        // Gives a request time to reach the server, whose count would show a load even if the
        // container ignored its result.
        QTest::qWait(200);
        QVERIFY(!ad.isComplete());
        QCOMPARE(_server->requestCount("/ad/promo.png"), 0);
    }
};

QTEST_MAIN(TestPromotion)
#include "tst_promotion.moc"
