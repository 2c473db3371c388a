// The start-up scaling. CTest runs this program twice: on the offscreen
// screen's 96 pixels per inch, where nothing is scaled, and with
// QT_FONT_DPI=120, where the window font's text is 24 pixels high and every
// control scales by 24/19. The drawings keep their pixel coordinates.
#include <QScreen>
#include <QtTest>

#include "gui_test_main.h"
#include "shown_window.h"

namespace {

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);
const QColor kRed(255, 0, 0);
const QColor kBlue(0, 0, 255);

int logicalDpi()
{
    return qRound(QGuiApplication::primaryScreen()->logicalDotsPerInch());
}

// Whether this run is the scaled one; a dpi this test has no expectation for fails.
bool scaled()
{
    const int dpi = logicalDpi();
    if (dpi != 96 && dpi != 120)
        qFatal("no expectation for a screen of %d pixels per inch", dpi);
    return dpi == 120;
}

}  // namespace

class ScalingTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // The 120-dpi run must really see 120, or it would pass on the 96-dpi expectations.
        const int asked = qEnvironmentVariableIntValue("QT_FONT_DPI");
        QCOMPARE(logicalDpi(), asked != 0 ? asked : 96);
        qInfo("screen: %d pixels per inch", logicalDpi());
    }

    void window()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        QCOMPARE(form.layoutTextHeight(), scaled() ? 24 : 19);
        QCOMPARE(form.font().pixelSize(), scaled() ? 24 : 19);
        QCOMPARE(form.size(), scaled() ? QSize(1273, 883) : QSize(1008, 699));
        QCOMPARE(form.frameGeometry().topLeft(), QPoint(4, 12));
    }

    void controls_data()
    {
        QTest::addColumn<QRect>("at96");
        QTest::addColumn<QRect>("at120");
        QTest::addColumn<int>("font96");
        QTest::addColumn<int>("font120");
        // Each edge scales on its own: left, top, right and bottom times 24/19, rounded.
        QTest::newRow("Image1") << QRect(88, 56, 400, 400) << QRect(111, 71, 505, 505) << 19 << 24;
        QTest::newRow("Image2") << QRect(512, 56, 400, 400) << QRect(647, 71, 505, 505) << 19 << 24;
        QTest::newRow("Button1") << QRect(848, 580, 153, 41) << QRect(1071, 733, 193, 51) << 27 << 34;
        QTest::newRow("Button3") << QRect(816, 592, 25, 25) << QRect(1031, 748, 31, 31) << 11 << 14;
        QTest::newRow("BitBtn1") << QRect(888, 628, 109, 37) << QRect(1122, 793, 137, 47) << 19 << 24;
        QTest::newRow("SpinEdit1") << QRect(524, 600, 73, 37) << QRect(662, 758, 92, 47) << 27 << 34;
        QTest::newRow("RadioGroup1") << QRect(660, 560, 149, 61) << QRect(834, 707, 188, 77) << 19 << 24;
        QTest::newRow("Edit1") << QRect(148, 656, 57, 27) << QRect(187, 829, 72, 34) << 19 << 24;
        QTest::newRow("Edit10") << QRect(268, 596, 57, 27) << QRect(339, 753, 72, 34) << 19 << 24;
        QTest::newRow("Edit3") << QRect(680, 644, 201, 27) << QRect(859, 813, 254, 35) << 19 << 24;
        // Labels take their scaled place and size themselves to their text in the scaled font, which
        // comes out about as wide as the scaled designed width.
        QTest::newRow("Label7") << QRect(408, 660, 212, 24) << QRect(515, 834, 268, 30) << 24 << 30;
        QTest::newRow("Label32") << QRect(680, 676, 251, 19) << QRect(859, 854, 317, 24) << 19 << 24;
    }

    void controls()
    {
        QFETCH(QRect, at96);
        QFETCH(QRect, at120);
        QFETCH(int, font96);
        QFETCH(int, font120);
        TForm1 form;
        QVERIFY(showActive(form));
        const QWidget* widget = control(form, QTest::currentDataTag());
        QVERIFY(widget);
        const QRect expected = scaled() ? at120 : at96;
        if (qobject_cast<const QLabel*>(widget)) {
            QCOMPARE(widget->pos(), expected.topLeft());
            QCOMPARE(widget->height(), expected.height());
            const int slack = scaled() ? 3 : 1;
            QVERIFY2(
                qAbs(widget->width() - expected.width()) <= slack,
                qPrintable(QStringLiteral("width %1, expected about %2").arg(widget->width()).arg(expected.width())));
        } else {
            QCOMPARE(widget->geometry(), expected);
        }
        QCOMPARE(widget->font().pixelSize(), scaled() ? font120 : font96);
    }

    void seriesItems()
    {
        // Each item is the box's width less 10 wide and (height - text height - 5) / 2 high,
        // 8 pixels from the left edge and text height + 1 below the top edge.
        TForm1 form;
        QVERIFY(showActive(form));
        const QRect first = scaled() ? QRect(8, 25, 178, 24) : QRect(8, 20, 139, 18);
        QCOMPARE(form.RadioGroup1->item(0)->geometry(), first);
        QCOMPARE(form.RadioGroup1->item(1)->geometry(), first.translated(0, first.height()));
    }

    void drawingsKeepTheirPixelCoordinates()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        const int side = scaled() ? 505 : 400;
        // The rasters took the panels' size at the first drawing.
        const QImage test = form.Image1->shownImage();
        const QImage comparison = form.Image2->shownImage();
        QCOMPARE(test.size(), QSize(side, side));
        QCOMPARE(comparison.size(), QSize(side, side));

        // The 60-pixel test square at 170..229, centred on (200, 200) whatever the panel's size.
        QCOMPARE(test.pixelColor(200, 200), kRed);
        QCOMPARE(test.pixelColor(170, 170), kRed);
        QCOMPARE(test.pixelColor(228, 228), kRed);
        QCOMPARE(test.pixelColor(169, 169), kBlue);
        QCOMPARE(test.pixelColor(229, 229), kBlue);
        // The background's black frame runs round the whole raster.
        QCOMPARE(test.pixelColor(side - 1, side - 1), kBlack);
        QCOMPARE(test.pixelColor(side - 2, side - 2), kBlue);
        // The 30-pixel comparison square's outline at 185 and 214.
        QCOMPARE(comparison.pixelColor(185, 185), kBlack);
        QCOMPARE(comparison.pixelColor(214, 214), kBlack);
        QCOMPARE(comparison.pixelColor(186, 186), kWhite);
        QCOMPARE(comparison.pixelColor(184, 184), kWhite);

        // On screen, one raster pixel is one window pixel at the panel's place.
        const QImage client = form.grab().toImage();
        const QPoint testPanel = form.Image1->pos();
        const QPoint comparisonPanel = form.Image2->pos();
        QCOMPARE(client.pixelColor(testPanel + QPoint(200, 200)), kRed);
        QCOMPARE(client.pixelColor(testPanel + QPoint(169, 169)), kBlue);
        QCOMPARE(client.pixelColor(testPanel + QPoint(side - 1, side - 1)), kBlack);
        QCOMPARE(client.pixelColor(comparisonPanel + QPoint(185, 185)), kBlack);
        QCOMPARE(client.pixelColor(comparisonPanel + QPoint(186, 186)), kWhite);
    }
};

SIZEMATCH_GUI_TEST_MAIN(ScalingTest)
#include "scaling_test.moc"
