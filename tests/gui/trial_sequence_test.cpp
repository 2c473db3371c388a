// Starting a trial: the order of the two panels' drawings, what stays drawn
// when a field fails, the series switch, and the first trial at start-up.
#include <QtTest>

#include "experiment_fixture.h"
#include "gui_test_main.h"
#include "wait_until.h"

namespace {

enum class TestPanel { Unchanged, Repainted, BackgroundOnly };

const QColor kGreen(0, 255, 0);
const QColor kYellow(255, 255, 0);
const QColor kBlack(0, 0, 0);

// Test fields that differ from the first trial's picture (blue background,
// red square), so that a repaint of the test panel shows.
void changeTestColours(TForm1& form)
{
    form.Edit7->setText(QStringLiteral("255"));  // background green
    form.Edit9->setText(QStringLiteral("0"));
    form.Edit8->setText(QStringLiteral("255"));  // square yellow
}

// Where the trials of the table start: the size typed into the size field,
// the ascending series' start text, and the test colours changed.
void prepareTrial(TForm1& form, const QString& sizeTyped, const QString& startText)
{
    typeText(form, sizeTyped);
    form.Edit4->setText(startText);
    changeTestColours(form);
}

bool showsTestPanel(const QImage& shown, TestPanel expected, const QImage& before)
{
    switch (expected) {
    case TestPanel::Unchanged:
        return shown == before;
    case TestPanel::Repainted:
        return shown.pixelColor(200, 200) == kYellow && shown.pixelColor(100, 100) == kGreen &&
               shown.pixelColor(0, 0) == kBlack;
    case TestPanel::BackgroundOnly:
        return shown.pixelColor(200, 200) == kGreen && shown.pixelColor(100, 100) == kGreen &&
               shown.pixelColor(0, 0) == kBlack;
    }
    return false;
}

}  // namespace

Q_DECLARE_METATYPE(TestPanel)

class TrialSequenceTest : public QObject {
    Q_OBJECT
private slots:
    void firstTrialDrawsComparisonAroundTestPanel()
    {
        ErrorBoxWatcher boxes;
        DrawingLog log;  // follows the window below from inside its construction
        TForm1 form;
        QVERIFY(log.followsFromTheStart());
        // The stored 255 becomes 30: the comparison is drawn before the test panel and after it.
        QCOMPARE(log.drawings(), QStringLiteral("C30 T C30"));
        QVERIFY(!form.isVisible());

        QVERIFY(showActive(form));
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("30"));
        QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("30"));
        QCOMPARE(log.drawings(), QStringLiteral("C30 T C30"));
        QCOMPARE(boxes.boxes().size(), 0u);
    }

    // Each field that the drawings read reaches its own place in the pictures:
    // a value of its own in every field, read back from the pixels.
    void everyFieldReachesItsPlaceInThePictures()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        form.Edit2->setText(QStringLiteral("1"));   // background red
        form.Edit7->setText(QStringLiteral("2"));   // background green
        form.Edit9->setText(QStringLiteral("3"));   // background blue
        form.Edit5->setText(QStringLiteral("4"));   // square red
        form.Edit8->setText(QStringLiteral("5"));   // square green
        form.Edit10->setText(QStringLiteral("6"));  // square blue
        form.Edit1->setText(QStringLiteral("62"));  // side: the square fills 169 … 229
        form.Edit6->setText(QStringLiteral("7"));   // surround grey

        QTest::mouseClick(form.Button1, Qt::LeftButton);

        const QImage test = form.Image1->shownImage();
        QCOMPARE(test.pixelColor(168, 200), QColor(1, 2, 3));
        QCOMPARE(test.pixelColor(169, 169), QColor(4, 5, 6));
        QCOMPARE(test.pixelColor(229, 229), QColor(4, 5, 6));
        QCOMPARE(test.pixelColor(230, 200), QColor(1, 2, 3));
        QCOMPARE(form.Image2->shownImage().pixelColor(100, 100), QColor(7, 7, 7));
    }

    void nextTrial_data()
    {
        QTest::addColumn<QString>("sizeTyped");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("drawings");
        QTest::addColumn<QString>("finalText");
        const auto row = [](const char* name, const char* typed, const char* start, const char* drawings,
                            const char* text) {
            QTest::newRow(name) << QString(typed) << QString(start) << QString(drawings) << QString(text);
        };

        row("start value already shown", "", "30", "T C30", "30");
        row("same number in hexadecimal", "", "$1E", "T C30", "30");
        row("size moved away", "35", "30", "C30 T C30", "30");
        row("same number, other text", "030", "30", "C30 T C30", "30");
        row("start above 255", "35", "300", "C255 C255 T C255", "255");
        row("start above 255, 255 shown", "255", "300", "C255 C255 T C255", "255");
        row("start below 0", "35", "-5", "C0 C0 T C0", "0");
    }

    // "次の試行" clicked with the mouse; the focus ends in the size field, its text selected.
    void nextTrial()
    {
        QFETCH(QString, sizeTyped);
        QFETCH(QString, startText);
        QFETCH(QString, drawings);
        QFETCH(QString, finalText);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        prepareTrial(form, sizeTyped, startText);
        log.clear();

        QTest::mouseClick(form.Button1, Qt::LeftButton);

        QVERIFY(showsTestPanel(form.Image1->shownImage(), TestPanel::Repainted, {}));
        QCOMPARE(form.SpinEdit1->selectedText(), finalText);
        verifyEndedInSizeField(form, log, boxes, drawings, finalText);
    }

    void failedTrial_data()
    {
        QTest::addColumn<QString>("sizeTyped");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("badField");
        QTest::addColumn<QString>("badText");
        QTest::addColumn<QString>("drawings");
        QTest::addColumn<QString>("finalText");
        QTest::addColumn<TestPanel>("testPanel");
        QTest::addColumn<int>("comparisonSide");  // -1: the picture before the trial
        QTest::addColumn<QString>("focused");
        const auto row = [](const char* name, const char* typed, const char* start, const char* field, const char* bad,
                            const char* drawings, const char* text, TestPanel test, int comparisonSide,
                            const char* focused) {
            QTest::newRow(name) << QString(typed) << QString(start) << QString(field) << QString(bad)
                                << QString(drawings) << QString(text) << test << comparisonSide << QString(focused);
        };

        // Nothing is written, drawn or focused.
        row("start field", "35", "abc", "Edit4", "abc", "", "35", TestPanel::Unchanged, -1, "Button1");
        // The change event has drawn the comparison and taken the focus; the
        // test panel stops at the bad field; the last comparison drawing is not made.
        row("test side", "35", "30", "Edit1", "x", "C30 T", "30", TestPanel::BackgroundOnly, 30, "SpinEdit1");
        row("test background colour", "35", "30", "Edit2", " 0 ", "C30", "30", TestPanel::Unchanged, 30, "SpinEdit1");
        // The surround fails in the change event's redraw inside the write:
        // the test panel is not repainted, and the message shows once.
        row("surround, size changed", "35", "30", "Edit6", "g", "", "30", TestPanel::Unchanged, -1, "Button1");
        row("surround, size clamped", "35", "300", "Edit6", "g", "", "255", TestPanel::Unchanged, -1, "Button1");
        // With the start value already shown it fails in the last drawing.
        row("surround, size unchanged", "", "30", "Edit6", "g", "T", "30", TestPanel::Repainted, -1, "Button1");
    }

    void failedTrial()
    {
        QFETCH(QString, sizeTyped);
        QFETCH(QString, startText);
        QFETCH(QString, badField);
        QFETCH(QString, badText);
        QFETCH(QString, drawings);
        QFETCH(QString, finalText);
        QFETCH(TestPanel, testPanel);
        QFETCH(int, comparisonSide);
        QFETCH(QString, focused);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        prepareTrial(form, sizeTyped, startText);
        auto* field = form.findChild<TEdit*>(badField);
        QVERIFY(field);
        field->setText(badText);
        const QImage testBefore = form.Image1->shownImage().copy();
        const QImage comparisonBefore = form.Image2->shownImage().copy();
        log.clear();

        QTest::mouseClick(form.Button1, Qt::LeftButton);

        QCOMPARE(boxes.texts(), QStringList{notAnIntegerBoxText(badText)});
        QCOMPARE(boxes.boxes().front().title, ErrorBoxWatcher::expectedTitle());
        QCOMPARE(boxes.boxes().front().icon, QMessageBox::Critical);
        QCOMPARE(boxes.boxes().front().buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QCOMPARE(log.drawings(), drawings);
        QCOMPARE(form.SpinEdit1->text(), finalText);
        QCOMPARE(field->text(), badText);
        QVERIFY(showsTestPanel(form.Image1->shownImage(), testPanel, testBefore));
        if (comparisonSide < 0)
            QCOMPARE(form.Image2->shownImage(), comparisonBefore);
        else
            QVERIFY(showsComparisonSquare(form.Image2->shownImage(), comparisonSide));
        // The box gives the focus back to the window's control of before.
        WAIT_COMPARE(QApplication::focusWidget(), form.findChild<QWidget*>(focused));
    }

    // A click on the series item that is not selected starts a trial of that series.
    void seriesSwitchByMouse()
    {
        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        form.Edit13->setText(QStringLiteral("150"));
        changeTestColours(form);
        log.clear();

        QTest::mouseClick(form.RadioGroup1->item(1), Qt::LeftButton);
        QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
        QCOMPARE(log.drawings(), QStringLiteral("C150 T C150"));
        QVERIFY(showsTestPanel(form.Image1->shownImage(), TestPanel::Repainted, {}));
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("150"));

        log.clear();
        QTest::mouseClick(form.RadioGroup1->item(0), Qt::LeftButton);
        QCOMPARE(form.RadioGroup1->ItemIndex(), 0);
        QCOMPARE(log.drawings(), QStringLiteral("C30 T C30"));
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(boxes.boxes().size(), 0u);
    }

    void clickOnSelectedItemThenArrowKey_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Down") << int(Qt::Key_Down);
        QTest::newRow("Up") << int(Qt::Key_Up);
        QTest::newRow("Left") << int(Qt::Key_Left);
        QTest::newRow("Right") << int(Qt::Key_Right);
    }

    // The selected item only takes the focus; an arrow key then selects the
    // other item and starts its trial, not a size step.
    void clickOnSelectedItemThenArrowKey()
    {
        QFETCH(int, key);

        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        log.clear();

        QTest::mouseClick(form.RadioGroup1->item(0), Qt::LeftButton);
        QCOMPARE(log.drawings(), QString());
        QCOMPARE(form.RadioGroup1->ItemIndex(), 0);
        QCOMPARE(QApplication::focusWidget(), form.RadioGroup1->item(0));

        typeKey(form, static_cast<Qt::Key>(key));
        QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
        QCOMPARE(log.drawings(), QStringLiteral("C120 T C120"));
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("120"));
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(form.SpinEdit1->selectedText(), QStringLiteral("120"));
        QCOMPARE(boxes.boxes().size(), 0u);
    }

    void seriesSwitchWithBadStartField_data()
    {
        QTest::addColumn<bool>("byKey");
        QTest::newRow("click") << false;
        QTest::newRow("arrow key") << true;
    }

    // The new series stays selected although its trial failed, and its item
    // keeps the focus: the next arrow key chooses the other series again.
    void seriesSwitchWithBadStartField()
    {
        QFETCH(bool, byKey);
        TForm1 form;
        DrawingLog log(form);
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        form.Edit13->setText(QStringLiteral("上"));
        log.clear();

        if (byKey) {
            form.RadioGroup1->item(0)->setFocus(Qt::TabFocusReason);
            typeKey(form, Qt::Key_Down);
        } else {
            QTest::mouseClick(form.RadioGroup1->item(1), Qt::LeftButton);
        }

        QCOMPARE(boxes.texts(), QStringList{notAnIntegerBoxText(QStringLiteral("上"))});
        QCOMPARE(form.RadioGroup1->ItemIndex(), 1);
        QCOMPARE(log.drawings(), QString());
        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("30"));
        // The box gives the focus back once the window is active again.
        QVERIFY(QTest::qWaitFor([&] { return QApplication::focusWidget() == form.RadioGroup1->item(1); }));

        typeKey(form, Qt::Key_Down);
        QCOMPARE(form.RadioGroup1->ItemIndex(), 0);
        QCOMPARE(log.drawings(), QStringLiteral("T C30"));  // the size field holds 30 already
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
        QCOMPARE(boxes.boxes().size(), 1u);
    }
};

SIZEMATCH_GUI_TEST_MAIN(TrialSequenceTest)
#include "trial_sequence_test.moc"
