// A held arrow button of the size field repeats its step by a timer: first
// 400 ms after the press, then every 100 ms, only while shown pressed. The
// counts allow for a busy machine; repeatTiming and comingBackResumes measure
// the delay and the interval themselves, with bounds that a loaded machine
// keeps but that a delay of 500 ms or an interval of 120 ms would break.
#include <QElapsedTimer>
#include <QtTest>
#include <algorithm>

#include "experiment_fixture.h"
#include "gui_test_main.h"
#include "wait_until.h"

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

// Presses the button and keeps it held for a second: the steps taken meanwhile.
int stepsOfAOneSecondHold(const TForm1& form, QWidget* button)
{
    QTest::mousePress(button, Qt::LeftButton);
    QTest::qWait(1000);
    return stepsTaken(form);
}

// The pointer dragged while the button is held, as the held button sees it.
void dragTo(QWidget* button, QPoint position)
{
    QMouseEvent move(QEvent::MouseMove, position, button->mapToGlobal(position), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(button, &move);
}

// Runs the event loop for the given time, dispatching timers as they fall due.
void runFor(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

// The times of the size field's changes, in milliseconds since start().
class StepTimes {
public:
    explicit StepTimes(TForm1& form) : m_field(form.SpinEdit1), m_handler(form.SpinEdit1->OnChange)
    {
        m_field->OnChange = [this] {
            m_times.push_back(static_cast<double>(m_clock.nsecsElapsed()) / 1e6);
            m_handler();
        };
    }
    ~StepTimes() { m_field->OnChange = m_handler; }
    StepTimes(const StepTimes&) = delete;
    StepTimes& operator=(const StepTimes&) = delete;

    void start()
    {
        m_times.clear();
        m_clock.start();
    }
    double now() const { return static_cast<double>(m_clock.nsecsElapsed()) / 1e6; }
    const std::vector<double>& times() const { return m_times; }

private:
    TSpinEdit* m_field;
    std::function<void()> m_handler;
    QElapsedTimer m_clock;
    std::vector<double> m_times;
};

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const std::size_t middle = values.size() / 2;
    return values.size() % 2 != 0 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

QString listed(const std::vector<double>& times)
{
    QStringList words;
    for (const double time : times)
        words << QString::number(time, 'f', 1);
    return words.join(QStringLiteral(", "));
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

        const int held = stepsOfAOneSecondHold(form, up);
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

        const int held = stepsOfAOneSecondHold(form, up);
        QTest::mouseRelease(up, Qt::LeftButton, Qt::NoModifier, QPoint(-5, -5));

        QVERIFY2(held >= 5 && held <= 9, qPrintable(QStringLiteral("%1 steps").arg(held)));
        QCOMPARE(stepsTaken(form), held);
        QTest::qWait(300);
        QCOMPARE(stepsTaken(form), held);
        QVERIFY(!up->isDown());
        QCOMPARE(boxes.boxes().size(), 0u);
    }

    // The first repeated step 400 ms after the press, then one every 100 ms; a new press
    // waits the whole delay again. The first step may come late on a busy machine, never
    // early, and a late tick does not shift the ticks after it.
    void repeatTiming()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        StepTimes steps(form);
        SpinArrowButton* up = form.SpinEdit1->upButton();

        for (int press = 1; press <= 2; ++press) {
            steps.start();
            QTest::mousePress(up, Qt::LeftButton);
            runFor(1050);
            QTest::mouseRelease(up, Qt::LeftButton);
            const std::vector<double> repeats(steps.times().begin(), steps.times().end() - 1);
            qInfo("press %d: repeated steps at %s ms", press, qPrintable(listed(repeats)));
            QVERIFY2(repeats.size() >= 4, qPrintable(listed(repeats)));

            QVERIFY2(repeats.front() >= 400 && repeats.front() < 480,
                     qPrintable(QStringLiteral("first repeated step %1 ms after the press").arg(repeats.front())));
            std::vector<double> intervals;
            for (std::size_t i = 1; i < repeats.size(); ++i)
                intervals.push_back(repeats[i] - repeats[i - 1]);
            const double interval = median(intervals);
            QVERIFY2(interval >= 95 && interval < 112,
                     qPrintable(QStringLiteral("median interval %1 ms").arg(interval)));
            runFor(150);
        }
    }

    // Off the button the repetition pauses; back on it, the steps go on at the interval:
    // the next comes within 100 ms of the return, not after a new 400 ms wait.
    void comingBackResumesAtTheInterval()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        StepTimes steps(form);
        SpinArrowButton* up = form.SpinEdit1->upButton();

        steps.start();
        QTest::mousePress(up, Qt::LeftButton);
        runFor(650);
        dragTo(up, QPoint(-5, -5));
        QVERIFY(!up->isDown());
        const std::size_t beforeLeaving = steps.times().size();
        QVERIFY(beforeLeaving >= 1);
        runFor(500);
        QCOMPARE(steps.times().size(), beforeLeaving);

        const double back = steps.now();
        dragTo(up, up->rect().center());
        QVERIFY(up->isDown());
        WAIT_VERIFY_WITH_TIMEOUT(steps.times().size() > beforeLeaving, 1000);
        const double wait = steps.times()[beforeLeaving] - back;
        qInfo("back at %.1f ms, next step %.1f ms later", back, wait);
        QVERIFY2(wait < 150, qPrintable(QStringLiteral("the next step %1 ms after coming back").arg(wait)));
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
        WAIT_COMPARE_WITH_TIMEOUT(boxes.boxes().size(), 1u, 3000);
        QTest::qWait(500);
        // Still held: moving off and back does not bring the repetition back, nor does the release step.
        dragTo(up, QPoint(-5, -5));
        dragTo(up, up->rect().center());
        QTest::qWait(500);
        QTest::mouseRelease(up, Qt::LeftButton);

        QCOMPARE(boxes.texts(), QStringList{notAnIntegerBoxText(QStringLiteral("x"))});
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("31"));
        QVERIFY(!up->isDown());
    }

    // An error box that something else shows while the button is held (here
    // a trial that fails) takes the release. The hold ends with the box: the
    // button steps no more, and the next press holds it again.
    void boxShownWhileHeldEndsTheHold()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        form.Edit1->setText(QStringLiteral("abc"));
        SpinArrowButton* up = form.SpinEdit1->upButton();
        const QPoint onUp = up->mapTo(&form, up->rect().center());
        int boxes = 0;
        QTimer releaseOverTheBox;
        releaseOverTheBox.setInterval(10);
        connect(&releaseOverTheBox, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box || !box->isVisible())
                return;
            ++boxes;
            QTest::mouseRelease(box->windowHandle(), Qt::LeftButton, {}, box->rect().center());
            box->button(QMessageBox::Ok)->click();
        });
        releaseOverTheBox.start();

        QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, onUp);
        QVERIFY(up->isDown());
        form.Button1->click();
        QCOMPARE(boxes, 1);
        QVERIFY(!up->isDown());
        runFor(600);  // past the first repeat
        QCOMPARE(stepsTaken(form), 0);

        QTest::mousePress(form.windowHandle(), Qt::LeftButton, {}, onUp);
        QVERIFY(up->isDown());
        QTest::mouseRelease(form.windowHandle(), Qt::LeftButton, {}, onUp);
        QVERIFY(!up->isDown());
        QVERIFY(stepsTaken(form) >= 1);
    }
};

SIZEMATCH_GUI_TEST_MAIN(AutoRepeatTest)
#include "auto_repeat_test.moc"
