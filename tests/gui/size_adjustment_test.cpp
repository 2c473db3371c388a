// The observer's adjustment of the comparison size: arrow keys, arrow
// buttons and typing in the size field (by keys and by input methods), with
// the clamp to 0-255 and the comparison redraws each change makes.
#include <QClipboard>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QMimeData>
#include <QtTest>

#include "experiment_fixture.h"
#include "gui_test_main.h"

namespace {

// The ways a table row can name one step of the size. A new value needs its own case in apply(),
// whose switch has no default, so compilers that check enum switches can point out a forgotten
// one.
enum class Input { UpKey, DownKey, ShiftUpKey, CtrlDownKey, UpButton, DownButton, UpButtonDoubleClick };

// Keys go through typeKey(), while the arrow buttons get their mouse events directly as widgets.
// An input makes one step, except the double click, which makes two.
void apply(TForm1& form, Input input)
{
    switch (input) {
    case Input::UpKey:
        typeKey(form, Qt::Key_Up);
        break;
    case Input::DownKey:
        typeKey(form, Qt::Key_Down);
        break;
    case Input::ShiftUpKey:
        typeKey(form, Qt::Key_Up, Qt::ShiftModifier);
        break;
    case Input::CtrlDownKey:
        typeKey(form, Qt::Key_Down, Qt::ControlModifier);
        break;
    case Input::UpButton:
        QTest::mouseClick(form.SpinEdit1->upButton(), Qt::LeftButton);
        break;
    case Input::DownButton:
        QTest::mouseClick(form.SpinEdit1->downButton(), Qt::LeftButton);
        break;
    case Input::UpButtonDoubleClick:
        // The events of a double click: press, release, double click, release.
        QTest::mouseClick(form.SpinEdit1->upButton(), Qt::LeftButton);
        // On a widget, mouseDClick() sends the double-click event alone, so the click before it
        // and the release after it have to be sent separately. A step comes with a release: 30
        // becomes 31 at the first and 32 at the second.
        QTest::mouseDClick(form.SpinEdit1->upButton(), Qt::LeftButton);
        QTest::mouseRelease(form.SpinEdit1->upButton(), Qt::LeftButton);
        break;
    }
}

// One event of an input method: the composition shown so far (pre-edit) and
// the text it commits.
struct Composition {
    // Takes the place of the composition shown before; an empty text ends it.
    QString preedit;
    // Empty for as long as the composition goes on.
    QString commit;
};
using Compositions = QList<Composition>;

// Closes every popup menu that opens while it lives, and counts them.
class MenuWatcher : public QObject {
public:
    // The timer polls, so a menu is noticed only while an event loop runs, such as the test's
    // qWait() or the loop of a menu that blocks its caller. In the latter case closing the popup
    // also lets the blocked call return, so the test cannot hang on it.
    MenuWatcher()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            // One tick closes at most one popup; a menu with a submenu open takes several ticks
            // and counts more than once. Callers should therefore compare the count with 0.
            if (QWidget* popup = QApplication::activePopupWidget()) {
                ++m_opened;
                popup->close();
            }
        });
        m_timer.start();
    }
    int opened() const { return m_opened; }

private:
    QTimer m_timer;
    int m_opened = 0;
};

}  // namespace

// These declarations let the test tables hold the types. The macro specialises a template of Qt's,
// so it must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Input)
Q_DECLARE_METATYPE(Composition)

class SizeAdjustmentTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs the slot of the same name without _data once for each row here. The drawings
    // column lists the comparison redraws in order, with the size drawn: "C31 C32" is a redraw at
    // 31 and then one at 32.
    void stepRedrawsComparisonOnly_data()
    {
        QTest::addColumn<QString>("startText");
        QTest::addColumn<Input>("input");
        QTest::addColumn<QString>("drawings");
        QTest::addColumn<QString>("finalText");
        const auto row = [](const char* name, const char* start, Input input, const char* drawings, const char* text) {
            QTest::newRow(name) << QString(start) << input << QString(drawings) << QString(text);
        };

        row("Up key", "30", Input::UpKey, "C31", "31");
        row("Down key", "30", Input::DownKey, "C29", "29");
        row("Shift+Up key", "30", Input::ShiftUpKey, "C31", "31");
        row("Ctrl+Down key", "30", Input::CtrlDownKey, "C29", "29");
        // The step makes 256, and the clamp puts 255 in its place. Writing 255 is a change of its
        // own with its own redraw, nested in the first, so the panel is drawn twice at 255.
        row("Up key at 255: 256 clamped", "255", Input::UpKey, "C255 C255", "255");
        row("Down key at 0: -1 clamped", "0", Input::DownKey, "C0 C0", "0");
        row("Up key on empty text", "", Input::UpKey, "C1", "1");
        // Empty text counts as 0, so the step gives -1, which the clamp turns into 0 with a second
        // redraw. Up from empty text gives 1, which is in range and is drawn once.
        row("Down key on empty text", "", Input::DownKey, "C0 C0", "0");
        // Text that is no integer counts as 0 too, so the step up gives 1.
        row("Up key on pasted letters", "abc", Input::UpKey, "C1", "1");
        row("up button", "30", Input::UpButton, "C31", "31");
        row("down button", "30", Input::DownButton, "C29", "29");
        row("up button at 255", "255", Input::UpButton, "C255 C255", "255");
        row("down button at 0", "0", Input::DownButton, "C0 C0", "0");
        row("down button on empty text", "", Input::DownButton, "C0 C0", "0");
        row("double click: two steps", "30", Input::UpButtonDoubleClick, "C31 C32", "32");
    }

    void stepRedrawsComparisonOnly()
    {
        QFETCH(QString, startText);
        QFETCH(Input, input);
        QFETCH(QString, drawings);
        QFETCH(QString, finalText);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        // If this did redraw, the row starting at 255 would log a further C255 ahead of the two it
        // expects.
        form.SpinEdit1->setText(startText);  // the field's state, set without an event
        // A deep copy, so that later painting on the panel cannot alter the picture compared
        // against.
        const QImage testPanel = form.Image1->shownImage().copy();

        apply(form, input);

        QCOMPARE(form.Image1->shownImage(), testPanel);
        verifyEndedInSizeField(form, log, boxes, drawings, finalText);
    }

    // The press and the release are checked apart: the press only moves the focus, and the step
    // comes with the release.
    void arrowButtonPressTakesFocusIntoSizeField_data()
    {
        QTest::addColumn<QString>("focusedField");
        QTest::addColumn<bool>("up");
        QTest::addColumn<QString>("selectedOnPress");
        QTest::addColumn<QString>("finalText");
        const auto row = [](const char* name, const char* field, bool up, const char* selected, const char* text) {
            QTest::newRow(name) << QString(field) << up << QString(selected) << QString(text);
        };

        row("up button, from Edit1", "Edit1", true, "30", "31");
        row("down button, from Edit6", "Edit6", false, "30", "29");
        // Already in the field after a click into the text: the caret stays, nothing is selected.
        row("up button, field clicked before", "SpinEdit1", true, "", "31");
    }

    void arrowButtonPressTakesFocusIntoSizeField()
    {
        QFETCH(QString, focusedField);
        QFETCH(bool, up);
        QFETCH(QString, selectedOnPress);
        QFETCH(QString, finalText);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        // The search is by type as well as name, so the SpinEdit1 row relies on the size field
        // being a TEdit. A name that is not found ends the test at the check below, before the
        // pointer is used.
        auto* field = form.findChild<TEdit*>(focusedField);
        QVERIFY(field);
        // For SpinEdit1 this click also removes the selection the first trial left, which is why
        // that row expects no selected text on the press. Coming from another field, the press
        // selects the whole text, 30.
        QTest::mouseClick(field, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), field);
        SpinArrowButton* button = up ? form.SpinEdit1->upButton() : form.SpinEdit1->downButton();

        QTest::mousePress(button, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(form.SpinEdit1->selectedText(), selectedOnPress);
        // Nothing is drawn while the button is held down, so the single drawing expected further
        // on belongs to the release.
        QCOMPARE(log.drawings(), QString());

        QTest::mouseRelease(button, Qt::LeftButton);
        QCOMPARE(form.SpinEdit1->text(), finalText);
        QCOMPARE(log.drawings(), QStringLiteral("C") + finalText);
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(boxes.boxes().size(), 0u);
    }

    // The first character typed replaces the selected 30. Each change of the text redraws once,
    // and a clamp adds one more redraw. Refused keys leave both the text and the log alone.
    void typing_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("drawings");
        QTest::addColumn<QString>("finalText");
        const auto row = [](const char* name, QList<int> keys, const char* drawings, const char* text) {
            QTest::newRow(name) << keys << QString(drawings) << QString(text);
        };

        // The text goes 3, 30, 300. The last is over 255, so the clamp writes 255, and that write
        // redraws as well: hence C255 twice.
        row("3, 0, 0: 300 clamped", {Qt::Key_3, Qt::Key_0, Qt::Key_0}, "C3 C30 C255 C255", "255");
        row("letter refused", {Qt::Key_A}, "", "30");
        row("space refused", {Qt::Key_Space}, "", "30");
        row("Enter refused", {Qt::Key_Return}, "", "30");
        row("keypad Enter refused", {Qt::Key_Enter}, "", "30");
        row("Backspace clears", {Qt::Key_Backspace}, "C0", "");
        row("Delete clears", {Qt::Key_Delete}, "C0", "");  // the keyboard gives it the text DEL
        row("lone minus", {Qt::Key_Minus}, "C0", "-");
        // The lone minus counts as 0 and stays in the field. With the 5 the value is -5, which the
        // clamp replaces by 0, giving two more redraws.
        row("-5 clamped", {Qt::Key_Minus, Qt::Key_5}, "C0 C0 C0", "0");
        row("+5 stays as typed", {Qt::Key_Plus, Qt::Key_5}, "C0 C5", "+5");
        // The texts 0, 00 and 007 are all in range, and the clamp rewrites a text only when its
        // value is out of range, so the leading zeros stay.
        row("007 stays as typed", {Qt::Key_0, Qt::Key_0, Qt::Key_7}, "C0 C0 C7", "007");
        row("Page Up", {Qt::Key_PageUp}, "", "30");
        row("Page Down", {Qt::Key_PageDown}, "", "30");
        // End drops the selection and puts the caret behind the 30, so the sign is appended. The
        // text 30+ is no integer and is drawn as 0, but it is not rewritten.
        row("+ is typed, not stepped", {Qt::Key_End, Qt::Key_Plus}, "C0", "30+");
        row("- is typed, not stepped", {Qt::Key_End, Qt::Key_Minus}, "C0", "30-");
        // Alt with a key types the key's text in a text field: here it is tested like any other.
        const int alt = Qt::AltModifier;
        row("Alt+a refused", {alt | Qt::Key_A}, "", "30");
        row("Alt+5 typed", {alt | Qt::Key_5}, "C5", "5");
        // Pasted text is not tested; each cut, paste or undo is one change.
        const int ctrl = Qt::ControlModifier;
        // The three letters arrive as one change, hence one redraw, and they replace the selected
        // 30. Typed one by one, they would be refused.
        row("paste letters", {ctrl | Qt::Key_V}, "C0", "abc");
        row("cut", {ctrl | Qt::Key_X}, "C0", "");
        // Undo brings the text 30 back in one change, so it redraws once at 30.
        row("cut, then undo", {ctrl | Qt::Key_X, ctrl | Qt::Key_Z}, "C0 C30", "30");
    }

    // Keys (with their modifiers) typed into the field as the first trial left it: 30, selected.
    void typing()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, drawings);
        QFETCH(QString, finalText);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("30"));
        const QImage testPanel = form.Image1->shownImage().copy();

        // Set anew for every row, because the cut rows leave their own text, 30, on the clipboard.
        QGuiApplication::clipboard()->setText(QStringLiteral("abc"));
        for (const int key : keys) {
            // A table entry holds the key code and the modifier bits in one int; this splits them
            // again. The modifiers in the table are ints so that combining them with a key gives
            // an int, as the column needs, and not Qt 6's QKeyCombination.
            const QKeyCombination combination = QKeyCombination::fromCombined(key);
            typeKey(form, combination.key(), combination.keyboardModifiers());
        }

        QCOMPARE(form.Image1->shownImage(), testPanel);
        verifyEndedInSizeField(form, log, boxes, drawings, finalText);
    }

    // A row is a sequence of events, each with its pre-edit text and its commit. Only committed
    // text can reach the field's text and cause a redraw.
    void inputMethod_data()
    {
        QTest::addColumn<Compositions>("events");
        QTest::addColumn<QString>("drawings");
        QTest::addColumn<QString>("finalText");
        const auto row = [](const char* name, Compositions events, const char* drawings, const char* text) {
            QTest::newRow(name) << events << QString(drawings) << QString::fromUtf8(text);
        };

        // Committed text is typed one character at a time, each a change of its own.
        row("commit of a digit", {{"", "5"}}, "C5", "5");
        // The same redraws as for the keys 3, 0, 0: had the commit gone in whole, the redraws at 3
        // and 30 would be missing.
        row("commit of three digits", {{"", "300"}}, "C3 C30 C255 C255", "255");
        // The compositions 1 and 12 draw nothing; both redraws come from the commit, taken as 1
        // and then 12.
        row("digits composed, then committed", {{"1", ""}, {"12", ""}, {"", "12"}}, "C1 C12", "12");
        row("commit of a minus sign", {{"", "-"}}, "C0", "-");
        // Each committed character is tested: a refused one is dropped, the others go in. A commit
        // refused whole, and a composition, leave no trace.
        row("dead key's é refused", {{"", "é"}}, "", "30");
        // Unicode counts full-width digits as digits too, so a test for digits in general would
        // let them in. The field takes only the ASCII ones.
        row("full-width digits composed and refused", {{"３", ""}, {"３０", ""}, {"", "３０"}}, "", "30");
        // The refused accent must not clear the selection or stop the rest: the 5 still replaces
        // the selected 30.
        row("dead acute given up, then 5", {{"´", ""}, {"", "´5"}}, "C5", "5");
        row("digit kept, letter dropped", {{"", "3a"}}, "C3", "3");
        row("letters around digits dropped", {{"", "a3b4"}}, "C3 C34", "34");
        row("character beyond 16 bits refused", {{"", "\U0001F600"}}, "", "30");
        // The \U escape takes exactly eight hexadecimal digits, so the final 7 is a character of
        // its own. The one before it fills two QChars, and both halves have to be dropped without
        // losing the 7.
        row("digit after a character beyond 16 bits", {{"", "\U0001F6007"}}, "C7", "7");
        // The second event has neither pre-edit nor commit, which ends the composition. The 30 and
        // its selection must have outlived it.
        row("composition given up", {{"ｋ", ""}, {"", ""}}, "", "30");
    }

    // Input method events sent to the field as the first trial left it: 30, selected.
    void inputMethod()
    {
        QFETCH(Compositions, events);
        QFETCH(QString, drawings);
        QFETCH(QString, finalText);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        // The events below go to the focus object, so this makes sure that they reach the size
        // field.
        QCOMPARE(QApplication::focusObject(), form.SpinEdit1);
        const QImage fieldBefore = form.SpinEdit1->grab().toImage();

        for (const Composition& composition : events) {
            QInputMethodEvent event(composition.preedit, {});
            // The replacement range keeps its default of nothing, so the commit removes no text
            // around the caret beyond the selection.
            event.setCommitString(composition.commit);
            QCoreApplication::sendEvent(QApplication::focusObject(), &event);
        }

        QCOMPARE(log.drawings(), drawings);
        QCOMPARE(form.SpinEdit1->text(), finalText);
        if (drawings.isEmpty()) {
            // No trace: the selection stands and the field looks as before, no composition shown in it.
            QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("30"));
            QCOMPARE(form.SpinEdit1->grab().toImage(), fieldBefore);
        }
        QCOMPARE(boxes.boxes().size(), 0u);
    }

    void inputMethodReplacesText_data()
    {
        QTest::addColumn<int>("caret");  // in the text 30, nothing selected
        QTest::addColumn<QString>("commit");
        QTest::addColumn<int>("replacementStart");  // from the caret
        QTest::addColumn<int>("replacementLength");
        QTest::addColumn<QString>("drawings");
        QTest::addColumn<QString>("finalText");
        const auto row = [](const char* name, int caret, const char* commit, int start, int length,
                            const char* drawings, const char* text) {
            QTest::newRow(name) << caret << QString::fromUtf8(commit) << start << length << QString(drawings)
                                << QString(text);
        };

        // The first character that goes in replaces the text the input method
        // names; the others follow it, each a change of its own.
        row("12 for the 3", 0, "12", 0, 1, "C10 C120", "120");
        row("12 for the 0", 2, "12", -1, 1, "C31 C255 C255", "255");  // 312, clamped
        row("5 for 30", 2, "5", -2, 2, "C5", "5");
        row("a refused, 5 for the 3", 0, "a5", 0, 1, "C50", "50");
        row("all refused: nothing replaced", 0, "ab", 0, 1, "", "30");
    }

    // An input method's commit that replaces text around the caret, the
    // characters typed one at a time.
    void inputMethodReplacesText()
    {
        QFETCH(int, caret);
        QFETCH(QString, commit);
        QFETCH(int, replacementStart);
        QFETCH(int, replacementLength);
        QFETCH(QString, drawings);
        QFETCH(QString, finalText);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        form.SpinEdit1->setCursorPosition(caret);
        QVERIFY(!form.SpinEdit1->hasSelectedText());

        QInputMethodEvent event;
        event.setCommitString(commit, replacementStart, replacementLength);
        QCoreApplication::sendEvent(form.SpinEdit1, &event);

        verifyEndedInSizeField(form, log, boxes, drawings, finalText);
    }

    // Dropped text is neither typed nor pasted: the field takes none.
    void droppedTextIsRefused()
    {
        TForm1 form;
        DrawingLog log(form);
        QVERIFY(showActive(form));
        QVERIFY(!form.SpinEdit1->acceptDrops());
        // The events below only point to this object, so it has to outlive them.
        QMimeData data;
        data.setText(QStringLiteral("77"));
        const QPoint inText(10, form.SpinEdit1->height() / 2);

        QDragEnterEvent enter(inText, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.SpinEdit1, &enter);
        QVERIFY(!enter.isAccepted());
        // Sent even though the drag was refused, to check that a drop arriving anyway changes
        // neither the text nor the drawing.
        QDropEvent drop(QPointF(inText), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(form.SpinEdit1, &drop);

        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("30"));
        QCOMPARE(log.drawings(), QString());
    }

    void otherMouseButtonsOnArrowButtonsDoNothing_data()
    {
        QTest::addColumn<bool>("up");
        QTest::addColumn<Qt::MouseButton>("button");
        QTest::addColumn<bool>("doubleClick");
        QTest::newRow("middle on up") << true << Qt::MiddleButton << false;
        QTest::newRow("right on up") << true << Qt::RightButton << false;
        QTest::newRow("middle on down") << false << Qt::MiddleButton << false;
        QTest::newRow("right on down") << false << Qt::RightButton << false;
        // The table's one double click; its second press comes as a double-click event, which a
        // button may handle by a different path from a plain press.
        QTest::newRow("right double click on up") << true << Qt::RightButton << true;
    }

    // No step, no focus move, no menu: the focus stays in the side field.
    void otherMouseButtonsOnArrowButtonsDoNothing()
    {
        QFETCH(bool, up);
        QFETCH(Qt::MouseButton, button);
        QFETCH(bool, doubleClick);

        TForm1 form;
        DrawingLog log(form);
        QVERIFY(showActive(form));
        // The focus starts outside the size field, since an arrow button that wrongly passed it
        // there would otherwise go unnoticed.
        QTest::mouseClick(form.Edit1, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form.Edit1);
        SpinArrowButton* arrow = up ? form.SpinEdit1->upButton() : form.SpinEdit1->downButton();
        // Made before the clicks, so that a menu opened from within one of them is closed and
        // counted as well.
        MenuWatcher menus;

        QTest::mouseClick(arrow, button);
        if (doubleClick)
            QTest::mouseDClick(arrow, button);
        // Qt Test sends the mouse events only, so the request that would open a menu has to be
        // made by hand.
        if (button == Qt::RightButton) {
            // The request for a menu that the window system sends with a right click.
            const QPoint centre = arrow->rect().center();
            QContextMenuEvent request(QContextMenuEvent::Mouse, centre, arrow->mapToGlobal(centre));
            QCoreApplication::sendEvent(arrow, &request);
        }
        QTest::qWait(50);  // a menu opened would be seen by now

        QCOMPARE(QApplication::focusWidget(), form.Edit1);
        QCOMPARE(menus.opened(), 0);
        QCOMPARE(log.drawings(), QString());
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("30"));
        // This matters most after the double click, which has no release here: an arrow that had
        // reacted to it would still be down.
        QVERIFY(!arrow->isDown());
        // The left button still works it afterwards.
        QTest::mouseClick(arrow, Qt::LeftButton);
        // The log holds this one step from 30 and nothing else, so the earlier clicks left no
        // delayed step behind.
        QCOMPARE(log.drawings(), up ? QStringLiteral("C31") : QStringLiteral("C29"));
    }

    // The keys replace the selected 30 first, so the field holds 030 or +30: the same number as
    // the value written, but a different text.
    void writingTheValue_data()
    {
        QTest::addColumn<QList<int>>("typedFirst");
        QTest::addColumn<QString>("drawings");

        QTest::newRow("same text: no event") << QList<int>{} << QString();
        QTest::newRow("over 030") << QList<int>{Qt::Key_0, Qt::Key_3, Qt::Key_0} << QStringLiteral("C30");
        QTest::newRow("over +30") << QList<int>{Qt::Key_Plus, Qt::Key_3, Qt::Key_0} << QStringLiteral("C30");
    }

    // Writing 30 compares texts, not numbers.
    void writingTheValue()
    {
        QFETCH(QList<int>, typedFirst);
        QFETCH(QString, drawings);

        TForm1 form;
        QVERIFY(showActive(form));
        for (const int key : typedFirst)
            typeKey(form, static_cast<Qt::Key>(key));
        // Attached only after the typing, so that the redraws of the keys stay out and the log
        // shows just what setValue() causes.
        DrawingLog log(form);

        // Over 030 the text changes to 30, which counts as a change and redraws once. Over 30
        // nothing changes and nothing is drawn.
        form.SpinEdit1->setValue(30);

        QCOMPARE(log.drawings(), drawings);
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("30"));
    }

    void badSurroundWhileStepping_data()
    {
        QTest::addColumn<QString>("startText");
        QTest::addColumn<Input>("input");
        QTest::addColumn<QString>("finalText");
        const auto row = [](const char* name, const char* start, Input input, const char* text) {
            QTest::newRow(name) << QString(start) << input << QString(text);
        };

        row("Up key", "30", Input::UpKey, "31");
        // Here the redraw that fails is the one nested in the clamp's write. Its error also ends
        // the outer redraw, so one box appears where a working surround would give two drawings.
        row("Up key at 255", "255", Input::UpKey, "255");
        row("down button at 0", "0", Input::DownButton, "0");
    }

    // The step is written (clamped where due) before the redraw fails; the
    // error of the nested redraw is shown once, and the panel keeps its picture.
    void badSurroundWhileStepping()
    {
        QFETCH(QString, startText);
        QFETCH(Input, input);
        QFETCH(QString, finalText);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        form.SpinEdit1->setText(startText);
        // The redraw needs an integer from this field, so from here on it fails. Setting the text
        // neither redraws nor reports anything by itself, as the single box expected below shows.
        form.Edit6->setText(QStringLiteral("grey"));
        const QImage comparison = form.Image2->shownImage().copy();

        apply(form, input);

        QCOMPARE(form.SpinEdit1->text(), finalText);
        // The whole list is compared, so a second box for the same step would fail the test too.
        QCOMPARE(boxes.texts(), QStringList{notAnIntegerBoxText(QStringLiteral("grey"))});
        QCOMPARE(log.drawings(), QString());
        QCOMPARE(form.Image2->shownImage(), comparison);
    }
};

// The class has Q_OBJECT and is defined in a source file, so the output of moc is included after
// it; without that its meta-object code would be missing at link time.
SIZEMATCH_GUI_TEST_MAIN(SizeAdjustmentTest)
#include "size_adjustment_test.moc"
