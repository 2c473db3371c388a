// The window as it first appears.
#include <QtTest>

#include "app/program/x11_icon_name.h"
#include "app/qt/form1.h"
#include "gui_test_main.h"
#include "shown_window.h"

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void firstTrialLeavesSizeFieldFocusedWithStartValueSelected()
    {
        TForm1 form;
        form.show();
        form.activateWindow();
        // Focus exists only in an active window, so the focus check below depends on this wait.
        QVERIFY(QTest::qWaitForWindowActive(&form));
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("30"));
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("30"));
        QCOMPARE(form.size(), QSize(1008, 699));
        const QImage test = form.Image1->shownImage();
        QCOMPARE(test.pixelColor(200, 200), QColor(255, 0, 0));
        QCOMPARE(test.pixelColor(100, 100), QColor(0, 0, 255));
        const QImage comparison = form.Image2->shownImage();
        // Adjacent diagonal pixels, black then white, pin the comparison square's corner: a shift
        // of one pixel either way fails.
        QCOMPARE(comparison.pixelColor(185, 185), QColor(0, 0, 0));
        QCOMPARE(comparison.pixelColor(186, 186), QColor(255, 255, 255));
    }

    // The older X11 icon name is written where windows are X windows only.
    // Qt's offscreen platform offers Qt's X11 interface without an X
    // connection, and its windows have ids that name no X window: there the
    // window shows, and changes its icon text, as anywhere else.
    void legacyIconNameWritesNothingWithoutX11()
    {
        TForm1 form;
        const LegacyIconName iconName(form);
        QVERIFY(showActive(form));
        form.setWindowIconText(QStringLiteral("renamed"));
        QCOMPARE(form.windowIconText(), QStringLiteral("renamed"));
        QVERIFY(form.isActiveWindow());
    }
};

SIZEMATCH_GUI_TEST_MAIN(StartupTest)
#include "startup_test.moc"
