/*
 * Checks the arithmetic that maps a design space 640 wide onto a real screen, and the choice of
 * the start window. It works on plain sizes and rectangles, without a window. The tables hold the
 * expected results, and the tests for screens and start windows also check that a stage made for a
 * given size fills it without bars.
 */
#include "DesignSpace.h"

#include <QTest>

class TestDesignSpace : public QObject
{
    Q_OBJECT

private slots:
    void designSpace_data()
    {
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<int>("height");
        QTest::addColumn<double>("ratio");
        // The ratio is the width over 640 and the height is rounded up: 1080 / 640 = 1.6875, and
        // 1920 / 1.6875 = 1137.8 gives 1138.
        QTest::addRow("1080x1920") << QSizeF(1080, 1920) << 1138 << 1.6875;
        // 1334 / 1.171875 = 1138.35 becomes 1139, which tells rounding up from rounding to the
        // nearest.
        QTest::addRow("750x1334") << QSizeF(750, 1334) << 1139 << 750.0 / 640;
        QTest::addRow("640x960 exact") << QSizeF(640, 960) << 960 << 1.0;
        QTest::addRow("1440x2560") << QSizeF(1440, 2560) << 1138 << 2.25;
    }
    void designSpace()
    {
        QFETCH(QSizeF, screen);
        QFETCH(int, height);
        QFETCH(double, ratio);
        const DesignSpace ds = DesignSpace::fromScreen(screen);
        QCOMPARE(ds.width, 640);
        QCOMPARE(ds.height, height);
        QCOMPARE(ds.ratio, ratio);
        // stageHeight is the height before rounding up, such as 1137.8 for 1138, so it lies less
        // than one unit below.
        QVERIFY(ds.stageHeight <= ds.height && ds.stageHeight > ds.height - 1);
        // The stage has the screen's aspect ratio, so it fills the screen exactly.
        QCOMPARE(ds.viewport, QRectF(QPointF(0, 0), screen));
    }

    void fitStage_data()
    {
        QTest::addColumn<QSizeF>("stage");
        QTest::addColumn<QSizeF>("screen");
        QTest::addColumn<QRectF>("viewport");
        QTest::addRow("same shape")
            << QSizeF(640, 960) << QSizeF(320, 480) << QRectF(0, 0, 320, 480);
        // The height limits the scale to 1, and the spare width is split: (1000 - 640) / 2 = 180.
        QTest::addRow("wider screen: bars left and right")
            << QSizeF(640, 960) << QSizeF(1000, 960) << QRectF(180, 0, 640, 960);
        // Here the width limits the scale, and (1160 - 960) / 2 = 100 is left above and below.
        QTest::addRow("taller screen: bars top and bottom")
            << QSizeF(640, 960) << QSizeF(640, 1160) << QRectF(0, 100, 640, 960);
    }
    void fitStage()
    {
        QFETCH(QSizeF, stage);
        QFETCH(QSizeF, screen);
        QFETCH(QRectF, viewport);
        QCOMPARE(DesignSpace::fitStage(stage, screen), viewport);
    }

    void startWindow_data()
    {
        QTest::addColumn<QSize>("available");
        QTest::addColumn<QSize>("window");
        const QSize desktop(405, 720);
        QTest::addRow("phone shell, bars taken off") << QSize(360, 648) << QSize(360, 648);
        QTest::addRow("phone, whole screen") << QSize(412, 915) << QSize(412, 915);
        QTest::addRow("desktop") << QSize(1920, 1040) << desktop;
        QTest::addRow("phone held sideways") << QSize(720, 360) << desktop;
        // Upright alone is not enough: this one gets the default window, while 412 x 915 is taken
        // whole.
        QTest::addRow("small tablet") << QSize(600, 960) << desktop;
        QTest::addRow("square screen") << QSize(480, 480) << desktop;
        // A default QSize is invalid, with -1 for both sides, and must still lead to a usable
        // window.
        QTest::addRow("no screen") << QSize() << desktop;
    }
    void startWindow()
    {
        QFETCH(QSize, available);
        QFETCH(QSize, window);
        QCOMPARE(DesignSpace::startWindow(available, QSize(405, 720)), window);
        // Whichever it is, the stage fills the window it was made for.
        const DesignSpace ds = DesignSpace::fromScreen(window);
        QCOMPARE(ds.viewport, QRectF(QPointF(0, 0), QSizeF(window)));
    }
};

QTEST_GUILESS_MAIN(TestDesignSpace)
#include "tst_designspace.moc"
