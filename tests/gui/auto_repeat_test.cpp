// A held arrow button of the size field repeats its step by the toolkit's
// timer: first after 400 ms, then every 100 ms, only while shown pressed.
// The counts allow for a busy machine; no test asserts how fast time passes.
#include <QtTest>

#include "experiment_fixture.h"
#include "gui_test_main.h"

namespace {

// The drawings n steps up from 30 make: one comparison drawing per step.
QString stepsUpFrom30(int steps)
{
    QStringList words;
    for (int size = 31; size <= 30 + steps; ++size)
        words << QStringLiteral("C%1").arg(size);
    return words.join(QLatin1Char(' '));
}

int stepsTaken(const TForm1& form)
{
    return form.SpinEdit1->Value() - 30;
}

// The pointer dragged while the button is held, as the held button sees it.
void dragTo(QWidget* button, QPoint position)
{
    QMouseEvent move(QEvent::MouseMove, position, button->mapToGlobal(position), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(button, &move);
}

}  // namespace

class AutoRepeatTest : public QObject {
    Q_OBJECT
private slots:
    // About 400, 500, … 1000 ms after the press, then one more on release.
    void holdForASecondAndReleaseOverButton()
    {
        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        SpinArrowButton* up = form.SpinEdit1->upButton();

        QTest::mousePress(up, Qt::LeftButton);
        QTest::qWait(1000);
        const int held = stepsTaken(form);
        QTest::mouseRelease(up, Qt::LeftButton);

        QCOMPARE(stepsTaken(form), held + 1);
        QVERIFY2(held + 1 >= 6 && held + 1 <= 10, qPrintable(QStringLiteral("%1 steps").arg(held + 1)));
        QTest::qWait(300);  // released: no more steps
        QCOMPARE(stepsTaken(form), held + 1);
        QCOMPARE(log.drawings(), stepsUpFrom30(held + 1));
        QVERIFY(!up->isDown());
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(boxes.boxes().size(), 0u);
    }

    void releaseOutsideAddsNoStep()
    {
        TForm1 form;
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        SpinArrowButton* up = form.SpinEdit1->upButton();

        QTest::mousePress(up, Qt::LeftButton);
        QTest::qWait(1000);
        const int held = stepsTaken(form);
        QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));

        QVERIFY2(held >= 5 && held <= 9, qPrintable(QStringLiteral("%1 steps").arg(held)));
        QCOMPARE(stepsTaken(form), held);
        QTest::qWait(300);
        QCOMPARE(stepsTaken(form), held);
        QVERIFY(!up->isDown());
        QCOMPARE(boxes.boxes().size(), 0u);
    }

    // Off the button the repetition pauses; back on it, it goes on.
    void draggingOffTheButtonSuspendsRepetition()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        SpinArrowButton* up = form.SpinEdit1->upButton();

        QTest::mousePress(up, Qt::LeftButton);
        QTest::qWait(650);
        dragTo(up, QPoint(-5, -5));
        const int beforeLeaving = stepsTaken(form);
        QVERIFY(!up->isDown());
        QTest::qWait(500);
        QCOMPARE(stepsTaken(form), beforeLeaving);

        dragTo(up, up->rect().center());
        QVERIFY(up->isDown());
        QTRY_VERIFY_WITH_TIMEOUT(stepsTaken(form) > beforeLeaving, 3000);
        QTest::mouseRelease(up, Qt::LeftButton);
        QVERIFY(!up->isDown());
    }

    // The first repeated step fails in its redraw: one box, and the button
    // no longer repeats behind it.
    void failingRepeatedStepStopsRepetition()
    {
        TForm1 form;
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        form.Edit6->setText(QStringLiteral("x"));
        SpinArrowButton* up = form.SpinEdit1->upButton();

        QTest::mousePress(up, Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(boxes.boxes().size(), 1u, 3000);
        QTest::qWait(500);
        QTest::mouseRelease(up, Qt::LeftButton);

        QCOMPARE(boxes.texts(), QStringList{notAnIntegerBoxText(QStringLiteral("x"))});
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("31"));
        QVERIFY(!up->isDown());
    }
};

SIZEMATCH_GUI_TEST_MAIN(AutoRepeatTest)
#include "auto_repeat_test.moc"
