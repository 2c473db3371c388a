// The way of a size step to the screen: the comparison panel that a handler
// redrew is painted and shown in a pass of its own, before the size field's
// new number; the field's last text is always painted; the Up key's release
// and the shortcut lookup add nothing on the way.
#include <QShortcut>
#include <QtTest>

#include "experiment_fixture.h"
#include "gui_test_main.h"
#include "wait_until.h"

namespace {

// Records the window's paint passes ("|" for each paint request of the
// window), the comparison panel's paints ("C"), the window's own paints of
// its background where the comparison panel is ("W") and the size field's paints
// with the text they show: "F31" for the whole field, "f31" for a part of it
// (under an arrow button that repaints itself). "*" marks the first change
// of the field's text.
class PaintLog : public QObject {
public:
    explicit PaintLog(TForm1& form) : m_form(form)
    {
        for (QObject* watched :
             {static_cast<QObject*>(&form), static_cast<QObject*>(form.Image2), static_cast<QObject*>(form.SpinEdit1)})
            watched->installEventFilter(this);
        connect(form.SpinEdit1, &QLineEdit::textChanged, this, [this] {
            if (!m_log.contains(QStringLiteral("*")))
                m_log << QStringLiteral("*");
        });
    }

    QString log() const { return m_log.join(QLatin1Char(' ')); }
    void clear() { m_log.clear(); }

    // The passes after the change, each the paints it made, from the first that painted anything.
    QList<QStringList> passes() const
    {
        QList<QStringList> passes;
        for (qsizetype i = m_log.indexOf(QStringLiteral("*")) + 1; i > 0 && i < m_log.size(); ++i) {
            if (m_log[i] == QLatin1String("|"))
                passes.append(QStringList());
            else if (!passes.isEmpty())
                passes.last().append(m_log[i]);
        }
        passes.removeIf([](const QStringList& pass) { return pass.isEmpty(); });
        return passes;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_form && event->type() == QEvent::UpdateRequest)
            m_log << QStringLiteral("|");
        else if (watched == &m_form && event->type() == QEvent::Paint &&
                 static_cast<QPaintEvent*>(event)->region().intersects(m_form.Image2->geometry()))
            m_log << QStringLiteral("W");
        else if (watched == m_form.Image2 && event->type() == QEvent::Paint)
            m_log << QStringLiteral("C");
        else if (watched == m_form.SpinEdit1 && event->type() == QEvent::Paint)
            m_log << (static_cast<QPaintEvent*>(event)->region().boundingRect() == m_form.SpinEdit1->rect()
                          ? QStringLiteral("F")
                          : QStringLiteral("f")) +
                         m_form.SpinEdit1->text();
        return QObject::eventFilter(watched, event);
    }

private:
    TForm1& m_form;
    QStringList m_log;
};

// The area of the window's own paints: where it fills its background.
class BackgroundLog : public QObject {
public:
    explicit BackgroundLog(QWidget& window) : m_window(window) { window.installEventFilter(this); }
    const QRegion& painted() const { return m_painted; }
    void clear() { m_painted = QRegion(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == &m_window && event->type() == QEvent::Paint)
            m_painted += static_cast<QPaintEvent*>(event)->region();
        return QObject::eventFilter(watched, event);
    }

private:
    QWidget& m_window;
    QRegion m_painted;
};

enum class Change { UpKey, UpKeyClamped, UpButton, NextTrial, UpKeyFailingRedraw };

}  // namespace

Q_DECLARE_METATYPE(Change)

class KeyToScreenTest : public QObject {
    Q_OBJECT
private slots:
    void panelFirstThenNumber_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("startText");
        QTest::addColumn<QString>("finalText");
        QTest::addColumn<bool>("panelRedrawn");
        QTest::addColumn<bool>("panelPaintedAlone");

        QTest::newRow("Up key") << Change::UpKey << "30"
                                << "31" << true << true;
        QTest::newRow("Up key at 255: two drawings") << Change::UpKeyClamped << "255"
                                                     << "255" << true << true;
        // The released button repaints itself, and with it the field's area under it.
        QTest::newRow("up button") << Change::UpButton << "30"
                                   << "31" << true << false;
        QTest::newRow("next trial") << Change::NextTrial << "40"
                                    << "30" << true << true;
        // The surround field holds no integer: the error box comes up inside the
        // handler, the panel keeps its picture, the field still shows its new text.
        QTest::newRow("Up key, redraw fails") << Change::UpKeyFailingRedraw << "30"
                                              << "31" << false << false;
    }

    void panelFirstThenNumber()
    {
        QFETCH(Change, change);
        QFETCH(QString, startText);
        QFETCH(QString, finalText);
        QFETCH(bool, panelRedrawn);
        QFETCH(bool, panelPaintedAlone);

        TForm1 form;
        ErrorBoxWatcher boxes;
        QVERIFY(showActive(form));
        form.SpinEdit1->setText(startText);  // the field's state, set without an event
        if (change == Change::UpKeyFailingRedraw)
            form.Edit6->setText(QStringLiteral("x"));
        QTest::qWait(50);  // the set-up's paints done
        PaintLog paints(form);

        switch (change) {
        case Change::UpKey:
        case Change::UpKeyClamped:
        case Change::UpKeyFailingRedraw:
            typeKey(form, Qt::Key_Up);
            break;
        case Change::UpButton:
            QTest::mouseClick(form.SpinEdit1->upButton(), Qt::LeftButton);
            break;
        case Change::NextTrial:
            form.Button1->click();
            break;
        }

        // The field's last text reaches the screen.
        const QString finalPaint = QStringLiteral("F") + finalText;
        WAIT_VERIFY2(paints.log().contains(finalPaint), qPrintable(paints.log()));
        QVERIFY(form.SpinEdit1->updatesEnabled());
        QCOMPARE(form.SpinEdit1->text(), finalText);
        QCOMPARE(boxes.boxes().size(), panelRedrawn ? 0u : 1u);

        const QList<QStringList> passes = paints.passes();
        if (!panelRedrawn) {
            QVERIFY2(!paints.log().contains(QLatin1Char('C')), qPrintable(paints.log()));
            return;
        }
        // The first pass paints the panel, and the whole field only in a later
        // pass; every paint of the field shows its last text. The panel covers
        // its area: the window never fills its background there first.
        QVERIFY2(!passes.isEmpty(), qPrintable(paints.log()));
        QVERIFY2(passes.first().contains(QStringLiteral("C")), qPrintable(paints.log()));
        QVERIFY2(!passes.first().contains(finalPaint), qPrintable(paints.log()));
        if (panelPaintedAlone)
            QCOMPARE(passes.first(), QStringList{QStringLiteral("C")});
        QVERIFY2(!paints.log().contains(QLatin1Char('W')), qPrintable(paints.log()));
        for (const QStringList& pass : passes)
            for (const QString& paint : pass)
                if (paint != QLatin1String("C") && paint != QLatin1String("W"))
                    QCOMPARE(paint.mid(1), finalText);
        QVERIFY2(passes.size() >= 2, qPrintable(paints.log()));
    }

    // Letting go of Up repaints nothing: restarting the caret's blink would
    // repaint the field, and with the key's press and release read together
    // that repaint would join the panel's pass. A steady caret (no blink
    // timer) leaves the keys as the only cause of any paint.
    void releasingUpRepaintsNothing()
    {
        const int flashTime = QApplication::cursorFlashTime();
        QApplication::setCursorFlashTime(0);
        const auto restore = qScopeGuard([flashTime] { QApplication::setCursorFlashTime(flashTime); });
        TForm1 form;
        QVERIFY(showActive(form));
        PaintLog paints(form);

        QTest::keyPress(form.windowHandle(), Qt::Key_Up);
        WAIT_VERIFY2(paints.log().contains(QStringLiteral("F31")), qPrintable(paints.log()));
        paints.clear();
        QTest::keyRelease(form.windowHandle(), Qt::Key_Up);
        QTest::qWait(100);

        QCOMPARE(paints.log(), QString());
    }

    // A panel that has never been drawn on lets the window's background show:
    // the window paints its background there. Once drawn, the raster covers
    // the panel and the window leaves that area to it.
    void undrawnPanelShowsTheWindow()
    {
        QWidget window;
        window.resize(60, 60);
        window.setAutoFillBackground(true);
        auto* panel = new ImagePanel(&window);
        panel->setGeometry(10, 10, 40, 40);
        panel->fitImageToWidget();
        BackgroundLog background(window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        WAIT_VERIFY(background.painted().contains(panel->geometry()));
        panel->image().Canvas().Rectangle(0, 0, 40, 40);
        background.clear();
        window.update();
        WAIT_VERIFY(!background.painted().isEmpty());
        QVERIFY(!background.painted().intersects(panel->geometry()));
    }

    // Up and Down belong to the size field: a window shortcut on them does
    // not take them away (and the shortcut lookup is skipped for them).
    void upStepsDespiteAShortcut()
    {
        TForm1 form;
        QShortcut shortcut(QKeySequence(Qt::Key_Up), &form);
        int triggered = 0;
        connect(&shortcut, &QShortcut::activated, &form, [&triggered] { ++triggered; });
        QVERIFY(showActive(form));

        typeKey(form, Qt::Key_Up);

        QCOMPARE(form.SpinEdit1->text(), QStringLiteral("31"));
        QCOMPARE(triggered, 0);
    }
};

SIZEMATCH_GUI_TEST_MAIN(KeyToScreenTest)
#include "key_to_screen_test.moc"
