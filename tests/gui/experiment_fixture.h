#pragma once
// What the widget tests of the trials and the size field share:
//   DrawingLog              the order of the two panels' drawings, from their repaint requests
//   typeKey, typeText       keys as the X keyboard gives them, to the focused control
//   showsComparisonSquare   the comparison panel's square of a given side
//   verifyEndedInSizeField  the state a step or a trial that succeeded leaves
// and, from their own headers, ErrorBoxWatcher and showActive.
#include <QApplication>
#include <QChildEvent>
#include <QCoreApplication>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <vector>

#include "app/qt/form1.h"
#include "error_box_watcher.h"
#include "shown_window.h"

// Records each repaint request of the test panel (T) and of the comparison
// panel (C), chained in front of the window's own request and restored when
// the log ends. drawings() folds them into one word per drawing: a comparison
// drawing is always exactly two rectangles (surround, square), given as C and
// the size the square was drawn with ("C30"); a run of test panel requests
// (background, square, conversion, or fewer when a field failed) is one "T".
class DrawingLog : public QObject {
public:
    // Follows the panels of a window that is already built.
    explicit DrawingLog(TForm1& form)
    {
        m_form = &form;
        follow(form.Image1, 'T');
        follow(form.Image2, 'C');
    }

    // Follows the next window to be built, from inside its construction: the
    // window adds its controls one after the other, and each panel is followed
    // as soon as a later control is added, when the panel is complete.
    DrawingLog() { QCoreApplication::instance()->installEventFilter(this); }

    ~DrawingLog() override
    {
        QCoreApplication::instance()->removeEventFilter(this);
        for (const Followed& followed : m_followed)
            if (followed.panel)
                followed.panel->image().setRepaintRequest(followed.original);
    }

    DrawingLog(const DrawingLog&) = delete;
    DrawingLog& operator=(const DrawingLog&) = delete;

    // Both panels followed, and neither had been drawn on before that.
    bool followsFromTheStart() const { return m_followed.size() == 2 && !m_followedLate; }

    QString drawings() const
    {
        QStringList words;
        std::size_t i = 0;
        while (i < m_requests.size()) {
            std::size_t end = i;
            while (end < m_requests.size() && m_requests[end].panel == m_requests[i].panel)
                ++end;
            if (m_requests[i].panel == 'T') {
                words << QStringLiteral("T");
            } else {
                for (std::size_t square = i + 1; square < end; square += 2)
                    words << QStringLiteral("C%1").arg(m_requests[square].size);
                if ((end - i) % 2 != 0)
                    words << QStringLiteral("C?");  // a comparison drawing cut short
            }
            i = end;
        }
        return words.join(QLatin1Char(' '));
    }

    void clear() { m_requests.clear(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ChildAdded) {
            if (auto* form = qobject_cast<TForm1*>(watched)) {
                m_form = form;
                // The child being added is still under construction and is no ImagePanel yet.
                for (const auto& [name, panel] : {std::pair{"Image1", 'T'}, std::pair{"Image2", 'C'}}) {
                    auto* image = form->findChild<ImagePanel*>(QLatin1String(name), Qt::FindDirectChildrenOnly);
                    if (image && !isFollowed(image))
                        follow(image, panel);
                }
                if (m_followed.size() == 2)
                    QCoreApplication::instance()->removeEventFilter(this);
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    struct Request {
        char panel;
        std::int32_t size;  // the size field's value at the request
    };
    struct Followed {
        QPointer<ImagePanel> panel;
        std::function<void()> original;
    };

    bool isFollowed(const ImagePanel* image) const
    {
        for (const Followed& followed : m_followed)
            if (followed.panel == image)
                return true;
        return false;
    }

    void follow(ImagePanel* image, char panel)
    {
        if (image->image().raster())
            m_followedLate = true;
        std::function<void()> original = image->image().repaintRequest();
        m_followed.push_back({image, original});
        image->image().setRepaintRequest([this, panel, original] {
            m_requests.push_back({panel, m_form->SpinEdit1->Value()});
            if (original)
                original();
        });
    }

    TForm1* m_form = nullptr;
    std::vector<Followed> m_followed;
    bool m_followedLate = false;
    std::vector<Request> m_requests;
};

// The text an X keyboard gives a key: its letter (capital with Shift, the
// control code with Ctrl), digit or sign, a carriage return for both Enter
// keys, backspace, DEL for Delete, escape; nothing for keys that type nothing.
inline QString keyboardText(Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    if (key >= Qt::Key_A && key <= Qt::Key_Z) {
        const int letter = key - Qt::Key_A;
        if (modifiers & Qt::ControlModifier)
            return QString(QChar(letter + 1));
        return QString(QChar((modifiers & Qt::ShiftModifier ? 'A' : 'a') + letter));
    }
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return QString(QChar('0' + (key - Qt::Key_0)));
    switch (key) {
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Period:
    case Qt::Key_Comma:
    case Qt::Key_Space:
        return QString(QChar(static_cast<char16_t>(key)));
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return QStringLiteral("\r");
    case Qt::Key_Backspace:
        return QStringLiteral("\b");
    case Qt::Key_Delete:
        return QStringLiteral("\x7f");
    case Qt::Key_Escape:
        return QStringLiteral("\x1b");
    default:
        return {};
    }
}

// A key typed into the window, delivered to whichever control has the focus,
// with the text the X keyboard gives it.
inline void typeKey(TForm1& form, Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QTest::sendKeyEvent(QTest::Click, form.windowHandle(), key, keyboardText(key, modifiers), modifiers);
}

inline void typeText(TForm1& form, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(form.windowHandle(), c.toLatin1());
}

// The invalid-integer message as the error box shows it, full stop included.
inline QString notAnIntegerBoxText(const QString& fieldText)
{
    return QStringLiteral("'%1' は整数ではありません.").arg(fieldText);
}

// Whether the comparison panel shows the white square of the given side with
// its black outline on the default white surround: outline corners at (c, c)
// and (c + side - 1, c + side - 1), surround just outside them; side 0 shows
// no square at all.
inline bool showsComparisonSquare(const QImage& shown, int side)
{
    const QColor black(0, 0, 0);
    const QColor white(255, 255, 255);
    if (side == 0)
        return shown.pixelColor(200, 200) == white && shown.pixelColor(199, 199) == white;
    // Half the side, halves going to the even neighbour.
    const int half = side % 2 == 0 ? side / 2 : ((side / 2) % 2 == 0 ? side / 2 : side / 2 + 1);
    const int c = 200 - half;
    const int last = c + side - 1;
    return shown.pixelColor(c, c) == black && shown.pixelColor(last, last) == black &&
           shown.pixelColor(c - 1, c - 1) == white && shown.pixelColor(last + 1, last + 1) == white;
}

// What a size step or a trial that succeeded leaves: the drawings it made,
// the size field's text, the comparison square of that size, the keyboard
// focus in the size field and no error box. Call it last: a failed check
// ends this function, not the test.
inline void verifyEndedInSizeField(TForm1& form, const DrawingLog& log, const ErrorBoxWatcher& boxes,
                                   const QString& drawings, const QString& finalText)
{
    QCOMPARE(log.drawings(), drawings);
    QCOMPARE(form.SpinEdit1->text(), finalText);
    QVERIFY(showsComparisonSquare(form.Image2->shownImage(), form.SpinEdit1->Value()));
    QCOMPARE(QApplication::focusWidget(), form.SpinEdit1);
    QCOMPARE(boxes.boxes().size(), 0u);
}
