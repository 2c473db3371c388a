// The error box: a field that is not an integer (or a file name that cannot
// be created), met by a handler that an event of the user started, shows one
// modal box with the application title as caption and the message with its
// full stop, as plain text; after OK the program goes on.
#include <QMessageBox>
#include <QPushButton>
#include <QtTest>
#include <new>

#include "app/qt/event_boundary.h"
#include "error_box_watcher.h"
#include "gui_test_main.h"
#include "shown_window.h"
#include "wait_until.h"

namespace {

enum class Action {
    ClickNextTrial,
    SpaceOnNextTrial,
    UpInSizeField,
    ClickOtherSeries,
    StepThenClickNextTrial,
    ClickSave
};

}  // namespace

Q_DECLARE_METATYPE(Action)

class ErrorBoxTest : public QObject {
    Q_OBJECT
private slots:
    void badFieldShowsOneBox_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QByteArray>("focused");  // where the focus stays: the abandoned trial named nothing
        const auto notAnInteger = [](const QString& text) {
            return QStringLiteral("'%1' は整数ではありません.").arg(text);
        };
        QTest::newRow("letters in the side field")
            << QByteArray("Edit1") << QStringLiteral("abc") << Action::ClickNextTrial << notAnInteger("abc")
            << QByteArray("Button1");
        QTest::newRow("empty side field")
            << QByteArray("Edit1") << QString() << Action::ClickNextTrial << notAnInteger("") << QByteArray("Button1");
        QTest::newRow("blanks kept in the message")
            << QByteArray("Edit9") << QStringLiteral(" 25 ") << Action::SpaceOnNextTrial << notAnInteger(" 25 ")
            << QByteArray("Button1");
        QTest::newRow("surround field, size stepped")
            << QByteArray("Edit6") << QStringLiteral("abc") << Action::UpInSizeField << notAnInteger("abc")
            << QByteArray("SpinEdit1");
        QTest::newRow("descending start field, series switched")
            << QByteArray("Edit13") << QStringLiteral("1.5") << Action::ClickOtherSeries << notAnInteger("1.5")
            << QByteArray("RadioGroup1[1]");
        // The trial's write of the start size redraws inside the write and fails there: one box, not two.
        QTest::newRow("surround field, nested in the trial's write")
            << QByteArray("Edit6") << QStringLiteral("x") << Action::StepThenClickNextTrial << notAnInteger("x")
            << QByteArray("Button1");
        // The box shows the text as it is, character for character, whatever it looks like.
        QTest::newRow("bold markup") << QByteArray("Edit1") << QStringLiteral("<b>abc</b>") << Action::ClickNextTrial
                                     << notAnInteger("<b>abc</b>") << QByteArray("Button1");
        QTest::newRow("character entity") << QByteArray("Edit1") << QStringLiteral("x&lt;y") << Action::ClickNextTrial
                                          << notAnInteger("x&lt;y") << QByteArray("Button1");
        QTest::newRow("line break tag") << QByteArray("Edit1") << QStringLiteral("a<br>b") << Action::ClickNextTrial
                                        << notAnInteger("a<br>b") << QByteArray("Button1");
        QTest::newRow("markup in the file name")
            << QByteArray("Edit3") << QStringLiteral("<i>missing</i>/stimulus.bmp") << Action::ClickSave
            << QStringLiteral("ファイル <i>missing</i>/stimulus.bmp を作成できません.") << QByteArray("Button3");
    }

    void badFieldShowsOneBox()
    {
        QFETCH(QByteArray, field);
        QFETCH(QString, text);
        QFETCH(Action, action);
        QFETCH(QString, message);
        QFETCH(QByteArray, focused);
        TForm1 form;
        QVERIFY(showActive(form));
        auto* bad = qobject_cast<QLineEdit*>(control(form, field));
        QVERIFY(bad);
        if (action == Action::StepThenClickNextTrial) {
            QTest::keyClick(form.SpinEdit1, Qt::Key_Up);
            QCOMPARE(form.SpinEdit1->text(), QStringLiteral("31"));
        }
        bad->setText(text);

        {
            ErrorBoxWatcher watcher;
            switch (action) {
            case Action::ClickNextTrial:
            case Action::StepThenClickNextTrial:
                QTest::mouseClick(form.Button1, Qt::LeftButton);
                break;
            case Action::SpaceOnNextTrial:
                form.Button1->setFocus(Qt::TabFocusReason);
                QTest::keyClick(form.Button1, Qt::Key_Space);
                break;
            case Action::UpInSizeField:
                QTest::keyClick(form.SpinEdit1, Qt::Key_Up);
                break;
            case Action::ClickOtherSeries:
                QTest::mouseClick(form.RadioGroup1->item(1), Qt::LeftButton);
                break;
            case Action::ClickSave:
                QTest::mouseClick(form.Button3, Qt::LeftButton);
                break;
            }
            QCOMPARE(watcher.boxes().size(), 1u);
            const ErrorBoxWatcher::Box& box = watcher.boxes().front();
            // The application title: this test program's file name.
            QCOMPARE(box.title, QStringLiteral("error_box_test"));
            QCOMPARE(box.text, message);
            QCOMPARE(box.icon, QMessageBox::Critical);
            QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
            QCOMPARE(box.modality, Qt::ApplicationModal);
            QCOMPARE(box.format, Qt::PlainText);
        }

        // The field keeps its text, the window is active again and takes the next event.
        QCOMPARE(bad->text(), text);
        WAIT_VERIFY(form.isActiveWindow());
        QCOMPARE(nameOf(form, QApplication::focusWidget()), focused);
        bad->setText(QStringLiteral("%1").arg(field == "Edit1" ? 60 : 100));
        ErrorBoxWatcher watcher;
        form.Button1->setFocus(Qt::TabFocusReason);
        QTest::keyClick(form.Button1, Qt::Key_Return);
        QVERIFY(watcher.boxes().empty());
        const TEdit* start = form.RadioGroup1->ItemIndex() == 0 ? form.Edit4 : form.Edit13;
        QCOMPARE(form.SpinEdit1->text(), start->text());
        QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
    }

    // Memory that a handler cannot have is shown as the out-of-resources
    // error, not in the library's own words, and the program goes on.
    void memoryThatCannotBeHadShowsTheOutOfResourcesError()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        ErrorBoxWatcher watcher;
        deliverEvent([] { throw std::bad_alloc(); });
        QCOMPARE(watcher.texts(), QStringList{QStringLiteral("システム リソースが足りません.")});
    }
};

SIZEMATCH_GUI_TEST_MAIN(ErrorBoxTest)
#include "error_box_test.moc"
