// A text field's undo history over a long session: a paste of the longest
// text a field takes becomes its one undo step, and the steps before it are
// let go, so that pastes do not pile up memory.
#include <QClipboard>
#include <QtTest>

#include "gui_test_main.h"
#include "shown_window.h"

class FieldHistoryTest : public QObject {
    Q_OBJECT
private slots:
    void longPastesKeepOneUndoStep()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        TEdit* field = form.Edit3;
        field->setFocus(Qt::TabFocusReason);
        std::vector<QString> pasted;
        for (int i = 0; i < 4; ++i) {
            pasted.push_back(QString(field->maxLength(), QChar(u'a' + i)));
            QApplication::clipboard()->setText(pasted.back());
            field->selectAll();
            QTest::keyClick(field, Qt::Key_V, Qt::ControlModifier);
            QCOMPARE(field->text(), pasted.back());
        }
        // Ctrl+Z takes the last paste back, and again brings it back: the
        // pastes before it are no longer kept.
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), pasted[2]);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), pasted[3]);
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), pasted[2]);
    }

    // What a hand types stays in Qt's own history: typing after a
    // selected text is taken back as one step, the selection's text returns.
    void typingIsUndoneAsBefore()
    {
        TForm1 form;
        QVERIFY(showActive(form));
        TEdit* field = form.Edit1;
        field->setFocus(Qt::TabFocusReason);
        QCOMPARE(field->selectedText(), QStringLiteral("60"));
        QTest::keyClicks(field, QStringLiteral("75"));
        QCOMPARE(field->text(), QStringLiteral("75"));
        QTest::keyClick(field, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("60"));
    }
};

SIZEMATCH_GUI_TEST_MAIN(FieldHistoryTest)
#include "field_history_test.moc"
