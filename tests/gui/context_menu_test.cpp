// The menu of a text field and of the size field, opened by a right click:
// Qt's own texts, in Japanese. (That the menu leaves the caret and
// the selection as they were is checked on a real X server, in the end-to-end
// scenario field_menu: there a menu takes the focus from the field and gives
// it back as on the user's desktop.)
#include <QMenu>
#include <QtTest>

#include "gui_test_main.h"
#include "shown_window.h"

namespace {

// The menu's entries without their shortcuts, "-" for a separator.
QStringList entriesOf(const QMenu& menu)
{
    QStringList entries;
    for (const QAction* action : menu.actions())
        entries << (action->isSeparator() ? QStringLiteral("-") : action->text().section(QLatin1Char('\t'), 0, 0));
    return entries;
}

// Right-clicks the middle of a control as the window system delivers it (the
// press asks for the menu), records the menu that opens and closes it.
QStringList rightClickMenu(TForm1& form, QWidget* control)
{
    QStringList entries;
    QTimer closer;
    closer.setInterval(10);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible() || !entries.isEmpty())
            return;
        entries = entriesOf(*menu);
        menu->close();
    });
    closer.start();
    QTest::mouseClick(form.windowHandle(), Qt::RightButton, {}, control->mapTo(&form, control->rect().center()));
    // The caller checks that the menu closed.
    static_cast<void>(QTest::qWaitFor([] { return QApplication::activePopupWidget() == nullptr; }));
    return entries;
}

}  // namespace

class ContextMenuTest : public QObject {
    Q_OBJECT
private slots:
    void menuIsJapanese_data()
    {
        QTest::addColumn<QByteArray>("field");
        QTest::newRow("side field") << QByteArray("Edit1");
        QTest::newRow("file name") << QByteArray("Edit3");
        QTest::newRow("size field") << QByteArray("SpinEdit1");
    }

    void menuIsJapanese()
    {
        QFETCH(QByteArray, field);
        TForm1 form;
        QVERIFY(showActive(form));
        QWidget* edit = control(form, field);
        QVERIFY(edit);

        const QStringList entries = rightClickMenu(form, edit);

        const QStringList japanese{QStringLiteral("元に戻す(&U)"),
                                   QStringLiteral("やり直す(&R)"),
                                   QStringLiteral("-"),
                                   QStringLiteral("切り取り(&T)"),
                                   QStringLiteral("コピー(&C)"),
                                   QStringLiteral("貼り付け(&P)"),
                                   QStringLiteral("削除"),
                                   QStringLiteral("-"),
                                   QStringLiteral("すべてを選択")};
        QCOMPARE(entries, japanese);
        QCOMPARE(QApplication::activePopupWidget(), nullptr);
    }
};

SIZEMATCH_GUI_TEST_MAIN(ContextMenuTest)
#include "context_menu_test.moc"
