// Coming back to the window: after another window was active, or after an
// error box, the focused field has the caret and the selection it had, so
// that typing goes on where it stopped. A field that the program names while
// the window is not active is entered all the same: its text is selected when
// the window becomes active.
#include <QtTest>
#include <vector>

#include "app/qt/event_boundary.h"
#include "experiment_fixture.h"
#include "gui_test_main.h"
#include "wait_until.h"

namespace {

enum class Away { OtherWindow, ErrorBox };

// The reasons of the focus events a control receives, in order: "out
// ActiveWindow" for the focus lost to another window, and so on.
class FocusLog : public QObject {
public:
    explicit FocusLog(QWidget* control) { control->installEventFilter(this); }
    QStringList events() const { return m_events; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            const auto reason = static_cast<QFocusEvent*>(event)->reason();
            const char* name = reason == Qt::ActiveWindowFocusReason ? "ActiveWindow" : "other";
            m_events << QStringLiteral("%1 %2").arg(event->type() == QEvent::FocusIn ? "in" : "out", name);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QStringList m_events;
};

// Another window takes the keyboard, then the experiment window gets it back.
void activateAnotherWindow(QWidget& other)
{
    other.setGeometry(1100, 100, 100, 100);
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
}

void goAwayAndBack(TForm1& form, Away away)
{
    switch (away) {
    case Away::OtherWindow: {
        QWidget other;
        activateAnotherWindow(other);
        if (QTest::currentTestFailed())
            return;
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        break;
    }
    case Away::ErrorBox: {
        ErrorBoxWatcher boxes;
        ShowErrorBox("away");
        QCOMPARE(boxes.boxes().size(), 1u);
        WAIT_VERIFY(form.isActiveWindow());
        break;
    }
    }
}

// Keys typed into the window, each with its modifiers.
void typeKeys(TForm1& form, const QList<int>& keys)
{
    for (const int key : keys) {
        const QKeyCombination combination = QKeyCombination::fromCombined(key);
        typeKey(form, combination.key(), combination.keyboardModifiers());
    }
}

}  // namespace

Q_DECLARE_METATYPE(Away)

class WindowFocusTest : public QObject {
    Q_OBJECT
private slots:
    void comingBackKeepsCaretAndSelection_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QList<int>>("before");  // keys typed after the field was entered by Tab
        QTest::addColumn<int>("after");          // the key typed once back
        QTest::addColumn<QString>("finalText");
        QTest::addColumn<Away>("away");
        const int shift = Qt::ShiftModifier;
        for (const auto& [away, route] :
             {std::pair{Away::OtherWindow, "another window"}, std::pair{Away::ErrorBox, "an error box"}}) {
            const auto row = [route = route](const char* what) -> QTestData& {
                return QTest::newRow(QByteArray(what).append(", back from ").append(route).constData());
            };
            row("side field, caret after a typed digit") << QByteArray("Edit1") << QList<int>{Qt::Key_End, Qt::Key_5}
                                                         << int(Qt::Key_7) << QStringLiteral("6057") << away;
            row("side field, one digit selected")
                << QByteArray("Edit1") << QList<int>{Qt::Key_Home, shift | Qt::Key_Right} << int(Qt::Key_7)
                << QStringLiteral("70") << away;
            row("size field, caret after Backspace")
                << QByteArray("SpinEdit1") << QList<int>{Qt::Key_End, Qt::Key_Backspace} << int(Qt::Key_1)
                << QStringLiteral("31") << away;
        }
    }

    void comingBackKeepsCaretAndSelection()
    {
        QFETCH(QByteArray, field);
        QFETCH(QList<int>, before);
        QFETCH(int, after);
        QFETCH(QString, finalText);
        QFETCH(Away, away);

        TForm1 form;
        QVERIFY(showActive(form));
        auto* edit = qobject_cast<QLineEdit*>(named(form, field));
        QVERIFY(edit);
        edit->setFocus(Qt::TabFocusReason);
        typeKeys(form, before);
        const QString selected = edit->selectedText();
        const int caret = edit->cursorPosition();
        FocusLog focus(edit);

        goAwayAndBack(form, away);
        if (QTest::currentTestFailed())
            return;

        // The focus went to the other window and came back.
        QCOMPARE(focus.events(), (QStringList{QStringLiteral("out ActiveWindow"), QStringLiteral("in ActiveWindow")}));
        QCOMPARE(QApplication::focusWidget(), edit);
        QCOMPARE(edit->selectedText(), selected);
        QCOMPARE(edit->cursorPosition(), caret);
        typeKey(form, Qt::Key(after));
        QCOMPARE(edit->text(), finalText);
    }

    // Each digit typed into the size field while the surround field holds no
    // integer shows an error box; the next digit goes on after it: 3, 30,
    // then 300, clamped to 255.
    void digitsTypedBetweenErrorBoxesAddUp()
    {
        TForm1 form;
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        form.Edit6->setText(QStringLiteral("x"));
        QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("30"));

        typeKeys(form, {Qt::Key_3, Qt::Key_0, Qt::Key_0});

        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("255"));
        const QString message = notAnIntegerBoxText(QStringLiteral("x"));
        QCOMPARE(boxes.texts(), (QStringList{message, message, message}));
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
    }

    // A trial that runs while another window is active names the size field:
    // when the window becomes active the field has the focus, entered, with
    // its whole text selected.
    void fieldNamedWhileAwayIsEnteredOnComingBack()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        QTest::mouseClick(form.Edit1, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), form.Edit1);
        QVERIFY(!form.SpinEdit1->hasSelectedText());
        QWidget other;
        activateAnotherWindow(other);
        if (QTest::currentTestFailed())
            return;
        QVERIFY(!form.isActiveWindow());

        form.Button1->click();
        form.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&form));

        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("30"));
    }
};

SIZEMATCH_GUI_TEST_MAIN(WindowFocusTest)
#include "window_focus_test.moc"
