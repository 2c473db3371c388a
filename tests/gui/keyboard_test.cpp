// The window's keyboard: the tab sequence, arrow keys on buttons and in the
// series box, which keys press which button, and the keys that close the
// window and so end the program.
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <functional>

#include "gui_test_main.h"
#include "shown_window.h"
#include "wait_until.h"

namespace {

// Goes through the application-wide focus widget, not the form's own record of it, so a check by
// this name also notices when the focus has left the form.
QByteArray focusName(TForm1& form)
{
    return nameOf(form, QApplication::focusWidget());
}

// A field entered by the keyboard has its whole text selected; other controls pass.
bool wholeTextSelected(const QWidget* widget)
{
    // The cast yields null for buttons, series items and a null widget, and these count as
    // passing. An empty field passes too, because its empty selection equals its empty text.
    const auto* field = qobject_cast<const QLineEdit*>(widget);
    return !field || field->selectedText() == field->text();
}

// Gives the focus to a control as Tab would, so that fields select their text.
void focusByKeyboard(TForm1& form, const QByteArray& name)
{
    // The checks in this helper return from the helper alone: after a failure the calling test
    // still runs its next statement, with the failure already recorded.
    QWidget* target = named(form, name);
    QVERIFY2(target, name.constData());
    // The reason matters: a line edit selects its whole text on focus by Tab, while a plain
    // setFocus() carries another reason and would leave the text unselected.
    target->setFocus(Qt::TabFocusReason);
    WAIT_COMPARE(focusName(form), name);
}

// Presses one key as the keyboard sends it: a letter comes with its text in
// the case that Shift gives it.
void pressKey(QWidget* widget, int key, Qt::KeyboardModifiers modifiers)
{
    // Qt's codes for A to Z are consecutive, so the offset from Key_A picks the letter. Key_C with
    // Shift gives 'A' + 2 = 'C', without it 'a' + 2 = 'c'. Other keys take the key-code overload
    // below.
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const char base = modifiers & Qt::ShiftModifier ? 'A' : 'a';
        QTest::keyClick(widget, static_cast<char>(base + (key - Qt::Key_A)), modifiers);
    } else {
        QTest::keyClick(widget, Qt::Key(key), modifiers);
    }
}

// Must differ from 0, the code of a normal quit, or a program that stayed open could not be told
// from one that ended.
constexpr int kStillRunning = 99;

// Runs the application's event loop around one action. The result is the
// loop's exit code: 0 when the action ended the program, kStillRunning when
// the program was still running half a second later.
int exitCodeAround(const std::function<void()>& action)
{
    // Lives on the stack for the length of the loop. When the action ends the loop early,
    // destroying the timer also cancels its pending timeout, so no late exit reaches a later
    // test's loop.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    QObject::connect(&watchdog, &QTimer::timeout, [] { QCoreApplication::exit(kStillRunning); });
    // The action is queued, not called directly, because a quit requested before exec() starts
    // would not end the loop. Capturing by reference is sound here, since exec() returns before
    // the locals go out of scope.
    QTimer::singleShot(0, &watchdog, [&] {
        action();
        // Started after the action returns, so the half second measures only the wait for the loop
        // to end and not the time the action itself takes.
        watchdog.start(500);
    });
    return QApplication::exec();
}

using Sequence = QList<QByteArray>;

}  // namespace

// Qt Test finds the tests as private slots and pairs each with its rows through the _data suffix,
// so the two names must change together. Each test builds its own TForm1 and so begins from the
// start values, such as size 30 and side 60, whatever an earlier row did.
class KeyboardTest : public QObject {
    Q_OBJECT
private slots:
    void tabSequenceWrapsAround_data()
    {
        QTest::addColumn<int>("series");
        QTest::addColumn<Sequence>("sequence");
        // From the close button round to it again; the hidden Button2 is never in it.
        const auto sequence = [](const QByteArray& seriesItem) {
            // Sixteen stops. The series box contributes a single one, its selected item, which is
            // why that name is a parameter; the other item must not turn up in the walk.
            return Sequence{"BitBtn1", "Button1", "Edit1", "SpinEdit1", "Button3", "Edit3", "Edit4", "Edit13",
                            "Edit2",   "Edit5",   "Edit6", seriesItem,  "Edit7",   "Edit8", "Edit9", "Edit10"};
        };
        QTest::newRow("ascending selected") << 0 << sequence("RadioGroup1[0]");
        QTest::newRow("descending selected") << 1 << sequence("RadioGroup1[1]");
    }

    // Walks the full circle forwards and then backwards, collecting the names first and comparing
    // whole lists, so that a failure reports the first stop that differs.
    void tabSequenceWrapsAround()
    {
        QFETCH(int, series);
        QFETCH(Sequence, sequence);
        TForm1 form;
        QVERIFY(showActive(form));
        // Only the descending row needs the click, as the form starts on item 0. Selecting the
        // other item also runs a trial and moves the focus, so the walk sets its own starting
        // point afterwards.
        if (series != form.RadioGroup1->ItemIndex())
            QTest::mouseClick(form.RadioGroup1->item(series), Qt::LeftButton);
        QCOMPARE(form.RadioGroup1->ItemIndex(), series);

        focusByKeyboard(form, "BitBtn1");
        Sequence forward{focusName(form)};
        for (int i = 0; i < sequence.size(); ++i) {
            // Each press goes to whichever control has the focus now. Sending them all to one
            // fixed widget would not follow the sequence.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            forward << focusName(form);
            QVERIFY2(wholeTextSelected(QApplication::focusWidget()), forward.back().constData());
        }
        // Sixteen presses give seventeen names: the starting button, the fifteen other stops, and
        // the starting button again, which proves the wrap.
        QCOMPARE(forward, sequence + Sequence{"BitBtn1"});

        // Starts where the forward walk ended, on BitBtn1, without setting the focus again; the
        // comparison above has just established that.
        Sequence backward{focusName(form)};
        for (int i = 0; i < sequence.size(); ++i) {
            // Qt reports Shift+Tab as its own key, Key_Backtab, with the Shift modifier still set.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
            backward << focusName(form);
            QVERIFY2(wholeTextSelected(QApplication::focusWidget()), backward.back().constData());
        }
        // The reversed list runs from Edit10 to BitBtn1. With the starting BitBtn1 put in front,
        // the first step back must therefore land on Edit10.
        Sequence reversed(sequence.rbegin(), sequence.rend());
        QCOMPARE(backward, Sequence{"BitBtn1"} + reversed);
    }

    void clickInFieldPlacesTheCaret()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        // Four pixels inside the right edge lies beyond the end of the short text, so the caret
        // should go behind the last character.
        QTest::mouseClick(form.Edit13, Qt::LeftButton, {}, QPoint(form.Edit13->width() - 4, form.Edit13->height() / 2));
        QCOMPARE(QApplication::focusWidget(), form.Edit13);
        QVERIFY(!form.Edit13->hasSelectedText());
        // Position 3 is the end of the three characters 120. The 5 typed next then gives 1205; had
        // the text been selected as it is on Tab, only 5 would remain.
        QCOMPARE(form.Edit13->cursorPosition(), 3);
        // Typing then inserts rather than replaces.
        QTest::keyClick(form.Edit13, Qt::Key_5);
        QCOMPARE(form.Edit13->text(), QStringLiteral("1205"));
    }

    // Right and Down must act as Tab, Left and Up as Shift+Tab. The expected names are the
    // neighbours in the sequence of the tab test: Button3 stands between SpinEdit1 and Edit3, and
    // BitBtn1 wraps back to Edit10.
    void arrowKeys_data()
    {
        QTest::addColumn<QByteArray>("from");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("to");
        // On a button the arrows walk the tab sequence, wrapping like Tab.
        QTest::newRow("close button, Right") << QByteArray("BitBtn1") << int(Qt::Key_Right) << QByteArray("Button1");
        QTest::newRow("close button, Down") << QByteArray("BitBtn1") << int(Qt::Key_Down) << QByteArray("Button1");
        QTest::newRow("close button, Left") << QByteArray("BitBtn1") << int(Qt::Key_Left) << QByteArray("Edit10");
        QTest::newRow("close button, Up") << QByteArray("BitBtn1") << int(Qt::Key_Up) << QByteArray("Edit10");
        QTest::newRow("next trial, Right") << QByteArray("Button1") << int(Qt::Key_Right) << QByteArray("Edit1");
        QTest::newRow("next trial, Left") << QByteArray("Button1") << int(Qt::Key_Left) << QByteArray("BitBtn1");
        QTest::newRow("save, Down") << QByteArray("Button3") << int(Qt::Key_Down) << QByteArray("Edit3");
        QTest::newRow("save, Up") << QByteArray("Button3") << int(Qt::Key_Up) << QByteArray("SpinEdit1");
        // Text fields keep the arrows for themselves.
        QTest::newRow("side field, Up") << QByteArray("Edit1") << int(Qt::Key_Up) << QByteArray("Edit1");
        QTest::newRow("side field, Down") << QByteArray("Edit1") << int(Qt::Key_Down) << QByteArray("Edit1");
        // A row with equal from and to expects the focus to stay where it is.
        QTest::newRow("file field, Right") << QByteArray("Edit3") << int(Qt::Key_Right) << QByteArray("Edit3");
        QTest::newRow("last field, Left") << QByteArray("Edit10") << int(Qt::Key_Left) << QByteArray("Edit10");
        QTest::newRow("last field, Down") << QByteArray("Edit10") << int(Qt::Key_Down) << QByteArray("Edit10");
    }

    void arrowKeys()
    {
        QFETCH(QByteArray, from);
        QFETCH(int, key);
        QFETCH(QByteArray, to);
        TForm1 form;
        QVERIFY(showActive(form));
        focusByKeyboard(form, from);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(focusName(form), to);
        // Checked only after a move, because an arrow key used inside a field may drop the
        // selection and shift the caret.
        if (to != from)
            QVERIFY(wholeTextSelected(QApplication::focusWidget()));
        // 30 is the start value. It shows that the arrow was used up in moving the focus and did
        // not also step the size, notably in the row that goes from Button3 up to SpinEdit1.
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("30"));
    }

    // With two items the next and the previous one are the same, so all four arrows share one
    // expected result and the rows need only the key.
    void arrowKeyInSeriesBoxSelectsTheOtherItem_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Left") << int(Qt::Key_Left);
        QTest::newRow("Right") << int(Qt::Key_Right);
    }

    // Goes from item 0 to item 1 and back with the same key, so the wrap is tested from both ends
    // of the box.
    void arrowKeyInSeriesBoxSelectsTheOtherItem()
    {
        QFETCH(int, key);
        TForm1 form;
        QVERIFY(showActive(form));
        focusByKeyboard(form, "RadioGroup1[0]");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        // The descending series' trial ran and named the size field active.
        QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("120"));
        QCOMPARE(focusName(form), QByteArray("SpinEdit1"));

        // And back again from the now selected item.
        focusByKeyboard(form, "RadioGroup1[1]");
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
        QCOMPARE(form.RadioGroup1->ItemIndex(), 0);
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("30"));
    }

    // The pressed column names the one button expected to be clicked. The rows with none cover
    // Esc, Return in fields, and keys on a series item that is already selected.
    void keysPressOnlyTheFocusedButton_data()
    {
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<QByteArray>("pressed");
        const QByteArray none;
        QTest::newRow("Return on next trial") << QByteArray("Button1") << int(Qt::Key_Return) << QByteArray("Button1");
        QTest::newRow("Enter on next trial") << QByteArray("Button1") << int(Qt::Key_Enter) << QByteArray("Button1");
        QTest::newRow("Space on next trial") << QByteArray("Button1") << int(Qt::Key_Space) << QByteArray("Button1");
        QTest::newRow("Return on save") << QByteArray("Button3") << int(Qt::Key_Return) << QByteArray("Button3");
        QTest::newRow("Space on save") << QByteArray("Button3") << int(Qt::Key_Space) << QByteArray("Button3");
        QTest::newRow("Esc on next trial") << QByteArray("Button1") << int(Qt::Key_Escape) << none;
        QTest::newRow("Esc on save") << QByteArray("Button3") << int(Qt::Key_Escape) << none;
        QTest::newRow("Return in side field") << QByteArray("Edit1") << int(Qt::Key_Return) << none;
        QTest::newRow("Enter in side field") << QByteArray("Edit1") << int(Qt::Key_Enter) << none;
        QTest::newRow("Return in file field") << QByteArray("Edit3") << int(Qt::Key_Return) << none;
        QTest::newRow("Return in size field") << QByteArray("SpinEdit1") << int(Qt::Key_Return) << none;
        QTest::newRow("Esc in side field") << QByteArray("Edit1") << int(Qt::Key_Escape) << none;
        QTest::newRow("Return on series item") << QByteArray("RadioGroup1[0]") << int(Qt::Key_Return) << none;
        QTest::newRow("Space on series item") << QByteArray("RadioGroup1[0]") << int(Qt::Key_Space) << none;
    }

    void keysPressOnlyTheFocusedButton()
    {
        QFETCH(QByteArray, focus);
        QFETCH(int, key);
        QFETCH(QByteArray, pressed);
        TForm1 form;
        QVERIFY(showActive(form));
        // The file field is pointed into this folder, which is deleted with the object, so the
        // rows that press the save button leave no picture behind.
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        form.Edit3->setText(folder.filePath(QStringLiteral("stimulus.bmp")));
        // A size other than the start value shows whether a trial ran.
        form.SpinEdit1->setValue(77);
        // The spies are created after the form is set up, so they count only what the key causes.
        QSignalSpy next(form.Button1, &QAbstractButton::clicked);
        QSignalSpy save(form.Button3, &QAbstractButton::clicked);
        QSignalSpy close(form.BitBtn1, &QAbstractButton::clicked);
        // Watching item 0 is enough: it starts selected, and choosing the other item would toggle
        // it off.
        QSignalSpy series(form.RadioGroup1->item(0), &QAbstractButton::toggled);

        focusByKeyboard(form, focus);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));

        // Exact counts, so a key that pressed its button twice would fail as well as one that did
        // nothing.
        QCOMPARE(next.count(), pressed == "Button1" ? 1 : 0);
        QCOMPARE(save.count(), pressed == "Button3" ? 1 : 0);
        QCOMPARE(close.count(), 0);
        QCOMPARE(series.count(), 0);
        // A trial of the ascending series puts the size back to 30, so 77 survives unless Button1
        // was pressed. Saving must leave it at 77 too.
        QCOMPARE(form.SpinEdit1->text(), pressed == "Button1" ? QStringLiteral("30") : QStringLiteral("77"));
        QVERIFY(form.isVisible());
    }

    void keysThatClose_data()
    {
        QTest::addColumn<QByteArray>("focus");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("closes");
        QTest::addColumn<QString>("typed");  // the focused field's text when the window stays
        // The modifiers travel as plain int to match the column's type; the test turns them back
        // into Qt::KeyboardModifiers before the key press.
        const int none = Qt::NoModifier;
        const int alt = Qt::AltModifier;
        const int shift = Qt::ShiftModifier;
        const int c = Qt::Key_C;
        // The close button itself.
        QTest::newRow("Return on close") << QByteArray("BitBtn1") << int(Qt::Key_Return) << none << true << QString();
        QTest::newRow("Space on close") << QByteArray("BitBtn1") << int(Qt::Key_Space) << none << true << QString();
        // The typed text is empty here and in the other staying rows on buttons and series items,
        // and is not compared there, since those controls are not text fields.
        QTest::newRow("Esc on close") << QByteArray("BitBtn1") << int(Qt::Key_Escape) << none << false << QString();
        // Alt+C wherever the focus is.
        QTest::newRow("Alt+C in side field") << QByteArray("Edit1") << c << alt << true << QString();
        QTest::newRow("Alt+C in file field") << QByteArray("Edit3") << c << alt << true << QString();
        QTest::newRow("Alt+C in size field") << QByteArray("SpinEdit1") << c << alt << true << QString();
        QTest::newRow("Alt+C on next trial") << QByteArray("Button1") << c << alt << true << QString();
        QTest::newRow("Alt+C on series item") << QByteArray("RadioGroup1[0]") << c << alt << true << QString();
        // The access key in either case: Alt+Shift+C too.
        const int altShift = Qt::AltModifier | Qt::ShiftModifier;
        QTest::newRow("Alt+Shift+C in side field") << QByteArray("Edit1") << c << altShift << true << QString();
        QTest::newRow("Alt+Shift+C in size field") << QByteArray("SpinEdit1") << c << altShift << true << QString();
        QTest::newRow("Alt+Shift+C on next trial") << QByteArray("Button1") << c << altShift << true << QString();
        QTest::newRow("Alt+Shift+C on close") << QByteArray("BitBtn1") << c << altShift << true << QString();
        QTest::newRow("Alt+Shift+C on series item")
            << QByteArray("RadioGroup1[0]") << c << altShift << true << QString();
        // C alone on a button or a series item, in either case.
        QTest::newRow("c on next trial") << QByteArray("Button1") << c << none << true << QString();
        QTest::newRow("C on next trial") << QByteArray("Button1") << c << shift << true << QString();
        QTest::newRow("c on save") << QByteArray("Button3") << c << none << true << QString();
        QTest::newRow("c on close") << QByteArray("BitBtn1") << c << none << true << QString();
        QTest::newRow("c on series item") << QByteArray("RadioGroup1[0]") << c << none << true << QString();
        // C alone: with Ctrl it is no press of the close button, on a button or anywhere else.
        const int ctrl = Qt::ControlModifier;
        QTest::newRow("Ctrl+C on next trial") << QByteArray("Button1") << c << ctrl << false << QString();
        QTest::newRow("Ctrl+C on close") << QByteArray("BitBtn1") << c << ctrl << false << QString();
        QTest::newRow("Ctrl+C on series item") << QByteArray("RadioGroup1[0]") << c << ctrl << false << QString();
        // Ctrl+C types nothing in the field, so the start value 30 must remain.
        QTest::newRow("Ctrl+C in size field") << QByteArray("SpinEdit1") << c << ctrl << false << QStringLiteral("30");
        // In a text field the letter is typed (replacing the selected text); the size field refuses it.
        QTest::newRow("c in side field") << QByteArray("Edit1") << c << none << false << QStringLiteral("c");
        QTest::newRow("C in file field") << QByteArray("Edit3") << c << shift << false << QStringLiteral("C");
        QTest::newRow("c in size field") << QByteArray("SpinEdit1") << c << none << false << QStringLiteral("30");
        // Esc neither closes the window nor alters the field: the 60 it started with stays.
        QTest::newRow("Esc in side field")
            << QByteArray("Edit1") << int(Qt::Key_Escape) << none << false << QStringLiteral("60");
    }

    void keysThatClose()
    {
        QFETCH(QByteArray, focus);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, closes);
        QFETCH(QString, typed);
        TForm1 form;
        QVERIFY(showActive(form));
        focusByKeyboard(form, focus);

        // The focus widget is looked up inside the action, once the loop is running, so the key
        // goes to the control that has the focus at that moment.
        const int exitCode =
            exitCodeAround([&] { pressKey(QApplication::focusWidget(), key, Qt::KeyboardModifiers(modifiers)); });

        if (closes) {
            QCOMPARE(exitCode, 0);
            // Closing only hides the form here. It is a local object and outlives the loop, so its
            // state can still be read.
            QVERIFY(!form.isVisible());
        } else {
            QCOMPARE(exitCode, kStillRunning);
            QVERIFY(form.isVisible());
            // The cast is null for buttons and series items, which have no typed text to compare.
            // Rows that close the window never reach this check.
            if (auto* field = qobject_cast<QLineEdit*>(named(form, focus)))
                QCOMPARE(field->text(), typed);
        }
    }

    void closingTheWindowEndsTheProgram()
    {
        // The window's close box and Alt+F4 reach the window as a close request.
        TForm1 form;
        QVERIFY(showActive(form));
        // Closes through the native window's handle, which exists once the form has been shown, so
        // the request takes the route from the window system and not a direct call on the form.
        const int exitCode = exitCodeAround([&] { form.windowHandle()->close(); });
        QCOMPARE(exitCode, 0);
        QVERIFY(!form.isVisible());
    }

    void clickOnCloseButtonEndsTheProgram()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        // Checks the mouse route to the same end as the close button's keys: exit code 0 and a
        // hidden form.
        const int exitCode = exitCodeAround([&] { QTest::mouseClick(form.BitBtn1, Qt::LeftButton); });
        QCOMPARE(exitCode, 0);
        QVERIFY(!form.isVisible());
    }
};

SIZEMATCH_GUI_TEST_MAIN(KeyboardTest)
#include "keyboard_test.moc"
