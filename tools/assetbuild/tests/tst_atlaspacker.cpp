/*
 * Feeds AtlasPacker lists of picture sizes and checks the geometry it returns: frames keep the
 * order and size of the input, stay clear of the sheet's edges and of each other by the padding,
 * and the sheet stays within 4096 pixels a side. A table of size lists drives the success test,
 * and a separate test expects failure with a message under a limit of 512.
 */
#include "AtlasPacker.h"

#include <QRandomGenerator>
#include <QTest>

class TestAtlasPacker : public QObject
{
    Q_OBJECT

private slots:
    void packs_data();
    void packs();
    void tooLargeFails();
};

using Sizes = QList<QSize>;

void TestAtlasPacker::packs_data()
{
    QTest::addColumn<Sizes>("sizes");
    QTest::addRow("one") << Sizes{{120, 120}};
    QTest::addRow("equal squares") << Sizes(30, QSize(24, 24));
    QTest::addRow("one wide, many small")
        << Sizes{{1280, 170}, {24, 24}, {24, 24}, {88, 176}, {2, 188}, {6, 16}};
    QTest::addRow("thin strips") << Sizes{{2, 188}, {6, 16}, {1, 1}, {640, 2}, {1, 900}};
    Sizes mixed;
    // The fixed seed gives the same 80 sizes in every run, so a failure can be repeated. bounded()
    // leaves out its upper end, so sides run from 1 to 299.
    QRandomGenerator rng(7);
    for (int i = 0; i < 80; ++i)
        mixed << QSize(rng.bounded(1, 300), rng.bounded(1, 300));
    QTest::addRow("80 mixed") << mixed;
}

void TestAtlasPacker::packs()
{
    QFETCH(Sizes, sizes);
    const int padding = 2;
    QList<AtlasPacker::Item> items;
    for (int i = 0; i < sizes.size(); ++i)
        items << AtlasPacker::Item{QStringLiteral("p%1").arg(i), sizes.at(i)};

    AtlasPacker packer(padding);
    QVERIFY2(packer.pack(items), qPrintable(packer.error()));
    const QRect sheet(QPoint(0, 0), packer.sheetSize());
    QCOMPARE(packer.frames().size(), items.size());
    qint64 used = 0;
    for (int i = 0; i < items.size(); ++i) {
        const QRect r = packer.frames().at(i);
        QCOMPARE(r.size(), sizes.at(i));
        // Inside the sheet with the padding to its edges.
        QVERIFY2(sheet.adjusted(padding, padding, -padding, -padding).contains(r),
                 qPrintable(QStringLiteral("frame %1 leaves the sheet").arg(i)));
        used += qint64(r.width()) * r.height();
        // At least `padding` pixels to every other frame.
        const QRect grown = r.adjusted(-padding, -padding, padding, padding);
        // Starting at i + 1 looks at each pair once, and growing one frame of the pair is enough.
        // A frame covering columns 0 to 9 grows to column 11, so a neighbour starting at 12 passes
        // and one at 11 fails.
        for (int j = i + 1; j < items.size(); ++j)
            QVERIFY2(!grown.intersects(packer.frames().at(j)),
                     qPrintable(QStringLiteral("frames %1 and %2 touch").arg(i).arg(j)));
    }
    QVERIFY(sheet.width() <= 4096 && sheet.height() <= 4096);
    // A shelf packer should not waste most of the sheet.
    if (items.size() > 5)
        QVERIFY2(used * 100 / (qint64(sheet.width()) * sheet.height()) >= 40,
                 qPrintable(QStringLiteral("sheet %1x%2 for %3 px of pictures")
                                .arg(sheet.width())
                                .arg(sheet.height())
                                .arg(used)));
}

void TestAtlasPacker::tooLargeFails()
{
    AtlasPacker packer(2, 512);
    QVERIFY(!packer.pack({{QStringLiteral("huge"), QSize(600, 10)}}));
    QVERIFY(packer.error().contains(QLatin1String("huge")));
    // Each tile would fit alone, but 40 of them cover 1,600,000 pixels and a 512 x 512 sheet has
    // 262,144.
    QList<AtlasPacker::Item> many(40, {QStringLiteral("tile"), QSize(200, 200)});
    QVERIFY(!packer.pack(many));
    QVERIFY(!packer.error().isEmpty());
}

QTEST_APPLESS_MAIN(TestAtlasPacker)
#include "tst_atlaspacker.moc"
