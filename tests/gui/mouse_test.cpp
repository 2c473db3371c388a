// The window's mouse: only the left button works a push button or a series
// item and gives it the focus, a series item answers a click anywhere on its
// row, and a text field's text takes the left and the right button only.
// Clicks go to the window as the window system delivers them, so that
// Qt's own focus handling, double clicks and menu requests take part.
#include <QSignalSpy>
#include <QtTest>
#include <initializer_list>
#include <span>

#include "experiment_fixture.h"
#include "gui_test_main.h"

namespace {

// The mouse buttons other than the left one: the menu button, the wheel's
// button, and the side button a browser goes back with.
struct OtherButton {
    Qt::MouseButton button;
    const char* name;
};
constexpr OtherButton kOtherButtons[] = {
    {Qt::RightButton, "right"},
    {Qt::MiddleButton, "middle"},
    {Qt::BackButton, "back"},
};

// The columns control, button and doubleClick: a row for each control, each
// of the buttons and each of a click and a double click.
void addOtherButtonRows(std::initializer_list<const char*> controls, std::span<const OtherButton> buttons)
{
    QTest::addColumn<QByteArray>("control");
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("doubleClick");
    for (const char* name : controls) {
        for (const OtherButton& other : buttons) {
            for (const bool doubleClick : {false, true}) {
                const QByteArray tag =
                    QByteArray(other.name) + (doubleClick ? " double click on " : " click on ") + name;
                QTest::newRow(tag.constData()) << QByteArray(name) << other.button << doubleClick;
            }
        }
    }
}

// The point of a control in the window's coordinates.
QPoint inWindow(TForm1& form, QWidget* control, QPoint local)
{
    return control->mapTo(&form, local);
}

// A press and release, or the four events of a double click, of one mouse
// button on a control; the window system asks for a menu on a right press.
void clickWith(TForm1& form, QWidget* control, Qt::MouseButton button, bool doubleClick, QPoint local)
{
    const QPoint at = inWindow(form, control, local);
    if (doubleClick)
        QTest::mouseDClick(form.windowHandle(), button, {}, at);
    else
        QTest::mouseClick(form.windowHandle(), button, {}, at);
}

}  // namespace

class MouseTest : public QObject {
    Q_OBJECT
private slots:
    void otherButtonsWorkNothing_data()
    {
        addOtherButtonRows({"BitBtn1", "Button1", "Button3", "RadioGroup1[0]", "RadioGroup1[1]"}, kOtherButtons);
    }

    // The focus stays in the size field, where the observer's next arrow key
    // still steps the comparison square; nothing is pressed and no menu opens.
    void otherButtonsWorkNothing()
    {
        QFETCH(QByteArray, control);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, doubleClick);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        auto* target = qobject_cast<QAbstractButton*>(named(form, control));
        QVERIFY(target);
        QSignalSpy pressed(target, &QAbstractButton::pressed);
        QSignalSpy clicked(target, &QAbstractButton::clicked);

        clickWith(form, target, button, doubleClick, target->rect().center());
        QTest::qWait(50);  // a menu opened would be up by now

        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(pressed.count(), 0);
        QCOMPARE(clicked.count(), 0);
        QVERIFY(form.isVisible());
        QCOMPARE(form.RadioGroup1->ItemIndex(), 0);
        QCOMPARE(log.drawings(), QString());
        typeKey(form, Qt::Key_Up);
        verifyEndedInSizeField(form, log, boxes, QStringLiteral("C31"), QStringLiteral("31"));
    }

    void otherButtonsOnAFieldsTextWorkNothing_data()
    {
        // Not the right button, the first of them: it opens the field's menu.
        addOtherButtonRows({"Edit1", "Edit3", "SpinEdit1"}, std::span(kOtherButtons).subspan(1));
    }

    // The middle button (the X paste) and a side button on a field's text
    // move neither the focus nor the caret, select nothing and change no text:
    // the size field keeps the focus with its 30 selected.
    void otherButtonsOnAFieldsTextWorkNothing()
    {
        QFETCH(QByteArray, control);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, doubleClick);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        auto* target = qobject_cast<QLineEdit*>(named(form, control));
        QVERIFY(target);
        const QString text = target->text();
        const int caret = target->cursorPosition();

        // Near the start of the text, where a caret placed by the click would go.
        clickWith(form, target, button, doubleClick, QPoint(4, target->height() / 2));
        QTest::qWait(50);  // a menu opened would be up by now

        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("30"));
        QCOMPARE(target->text(), text);
        QCOMPARE(target->cursorPosition(), caret);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
        QCOMPARE(log.drawings(), QString());
        typeKey(form, Qt::Key_Up);
        verifyEndedInSizeField(form, log, boxes, QStringLiteral("C31"), QStringLiteral("31"));
    }

    void leftPressTakesTheFocus_data()
    {
        QTest::addColumn<QByteArray>("control");
        for (const char* name : {"BitBtn1", "Button1", "Button3", "RadioGroup1[0]", "RadioGroup1[1]"})
            QTest::newRow(name) << QByteArray(name);
    }

    // The left button's press gives the control the focus; let go off the
    // control, nothing is pressed.
    void leftPressTakesTheFocus()
    {
        QFETCH(QByteArray, control);

        TForm1 form;
        DrawingLog log(form);
        QVERIFY(showActive(form));
        QWidget* target = named(form, control);
        QVERIFY(target);

        QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, inWindow(form, target, target->rect().center()));
        QCOMPARE(QApplication::focusWidget(), target);
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, inWindow(form, form.Image1, QPoint(10, 10)));

        QCOMPARE(QApplication::focusWidget(), target);
        QCOMPARE(form.RadioGroup1->ItemIndex(), 0);
        QCOMPARE(log.drawings(), QString());
        QVERIFY(form.isVisible());
    }

    void clickAnywhereOnAnItemSelectsIt_data()
    {
        QTest::addColumn<QPoint>("point");
        // Each item is 139 x 18 pixels; its mark and caption end some pixels before its right edge.
        QTest::newRow("top left") << QPoint(0, 0);
        QTest::newRow("bottom left") << QPoint(0, 17);
        QTest::newRow("middle") << QPoint(69, 9);
        QTest::newRow("fifth pixel from the right") << QPoint(134, 9);
        QTest::newRow("top right") << QPoint(138, 0);
        QTest::newRow("right edge") << QPoint(138, 9);
        QTest::newRow("bottom right") << QPoint(138, 17);
    }

    // A left click at any pixel of the other item's row selects it and starts
    // its trial. A double click selects it once: its second press falls on the
    // selected item, which then only takes the focus.
    void clickAnywhereOnAnItemSelectsIt()
    {
        QFETCH(QPoint, point);

        for (const bool doubleClick : {false, true}) {
            TForm1 form;
            DrawingLog log(form);
            ErrorBoxWatcher boxes;
            QVERIFY(showActive(form));
            SeriesItem* descending = form.RadioGroup1->item(1);
            QCOMPARE(descending->size(), QSize(139, 18));
            log.clear();

            clickWith(form, descending, Qt::LeftButton, doubleClick, point);

            QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
            if (doubleClick) {
                QCOMPARE(log.drawings(), QStringLiteral("C120 T C120"));
                QCOMPARE(QApplication::focusWidget(), descending);
            } else {
                verifyEndedInSizeField(form, log, boxes, QStringLiteral("C120 T C120"), QStringLiteral("120"));
            }
        }
    }
};

SIZEMATCH_GUI_TEST_MAIN(MouseTest)
#include "mouse_test.moc"
