#include "app/qt/size_field.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionButton>

#include "app/core/integer_text.h"
#include "app/qt/deferred_repaint.h"
#include "app/qt/event_boundary.h"

SpinArrowButton::SpinArrowButton(Direction direction, QWidget* parent) : QAbstractButton(parent), m_direction(direction)
{
    setFocusPolicy(Qt::NoFocus);
    // A right click is no request for the field's menu.
    setContextMenuPolicy(Qt::PreventContextMenu);
    // The repetition runs on our own timer: Qt's would wait its full
    // delay again each time the pointer comes back over the held button.
    m_repeat.setTimerType(Qt::PreciseTimer);
    connect(&m_repeat, &QTimer::timeout, this, &SpinArrowButton::repeatStep);
}

void SpinArrowButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionButton option;
    option.initFrom(this);
    option.state |= isDown() ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &option, &painter, this);
    // A small solid triangle, shifted by one pixel while pressed.
    const int shift = isDown() ? 1 : 0;
    const QPointF centre(width() / 2.0 + shift, height() / 2.0 + shift);
    const double half = 3.5;
    const double sign = m_direction == Direction::Up ? -1.0 : 1.0;
    const QPointF triangle[3] = {
        {centre.x() - half, centre.y() - sign * half / 2},
        {centre.x() + half, centre.y() - sign * half / 2},
        {centre.x(), centre.y() + sign * half / 2},
    };
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::ButtonText));
    painter.drawPolygon(triangle, 3);
}

void SpinArrowButton::mousePressEvent(QMouseEvent* event)
{
    // Every button's press ends here, so none reaches the field underneath
    // (a middle click would paste there, a right click open its menu).
    event->accept();
    if (event->button() != Qt::LeftButton)
        return;
    m_held = true;
    setDown(true);
    emit pressed();
    m_repeat.start(kRepeatDelayMs);
}

void SpinArrowButton::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    if (m_held)
        setDown(hitButton(event->position().toPoint()));
}

void SpinArrowButton::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    if (event->button() != Qt::LeftButton || !m_held)
        return;
    const bool over = hitButton(event->position().toPoint());
    letGo();
    emit released();
    if (over)
        emit clicked();
}

void SpinArrowButton::hideEvent(QHideEvent* event)
{
    letGo();
    QAbstractButton::hideEvent(event);
}

bool SpinArrowButton::event(QEvent* event)
{
    // A modal box over the window (an error box, whatever showed it) takes
    // the mouse: the release goes to the box, so the hold ends here.
    if (event->type() == QEvent::WindowBlocked)
        letGo();
    return QAbstractButton::event(event);
}

void SpinArrowButton::repeatStep()
{
    // The timer runs on from the press at the interval; a tick while the
    // pointer is off the button makes no step.
    if (m_repeat.interval() != kRepeatIntervalMs)
        m_repeat.setInterval(kRepeatIntervalMs);
    if (!isDown())
        return;
    emit clicked();
    // An error box shown by the step releases every held button: the hold
    // ends there, and neither coming back nor the release steps again.
    if (!isDown())
        letGo();
}

void SpinArrowButton::letGo()
{
    m_held = false;
    m_repeat.stop();
    setDown(false);
}

TSpinEdit::TSpinEdit(QWidget* parent)
    : TEdit(parent), m_up(new SpinArrowButton(SpinArrowButton::Direction::Up, this)),
      m_down(new SpinArrowButton(SpinArrowButton::Direction::Down, this))
{
    keepQtUndoHistory();
    setTextMargins(0, 0, kButtonWidth, 0);
    setText(QStringLiteral("0"));
    // Dropped text is neither typed nor pasted: the field takes no drops.
    setAcceptDrops(false);
    for (SpinArrowButton* button : {m_up, m_down}) {
        button->setCursor(Qt::ArrowCursor);
        // A press of the left button enters the field, selecting its text, as any entry but a click into
        // the text does, when the focus is elsewhere in the window. No other button gives the field the
        // focus: Qt hands it none as the focusable widget under an arrow button (text_field.h).
        connect(button, &QAbstractButton::pressed, this, [this] {
            if (window()->focusWidget() != this)
                enter();
        });
    }
    connect(m_up, &QAbstractButton::clicked, this, [this] { deliverEvent([this] { step(+1); }); });
    connect(m_down, &QAbstractButton::clicked, this, [this] { deliverEvent([this] { step(-1); }); });
    connect(this, &QLineEdit::textEdited, this, [this] { deliverEvent([this] { raiseChange(); }); });
}

std::int32_t TSpinEdit::Value() const
{
    return parseInteger(text().toStdString()).value_or(0);
}

void TSpinEdit::setValue(std::int32_t value)
{
    const QString newText = QString::number(value);
    if (newText == text())
        return;
    // The comparison panel that the change redraws reaches the screen first;
    // the new number follows in the window's next pass.
    changeWithRepaintAfterPendingPaint(this, [this, &newText] { setText(newText); });
    raiseChange();
}

void TSpinEdit::raiseChange()
{
    if (OnChange)
        OnChange();
}

void TSpinEdit::step(int delta)
{
    // Two's-complement wrap at the 32-bit limits, as the field's arithmetic has always done.
    const auto stepped = static_cast<std::uint32_t>(Value()) + static_cast<std::uint32_t>(delta);
    setValue(static_cast<std::int32_t>(stepped));
}

bool TSpinEdit::acceptsCharacter(char32_t c)
{
    if (c == U'\r')
        return false;
    if (c < 32)
        return true;
    if ((c >= U'0' && c <= U'9') || c == U'+' || c == U'-')
        return true;
    return QLocale::system().decimalPoint() == QString::fromUcs4(&c, 1);
}

bool TSpinEdit::acceptsText(const QString& text)
{
    for (const char32_t c : text.toUcs4())
        if (!acceptsCharacter(c))
            return false;
    return true;
}

namespace {

// Whether a key press would put its text into the field. Delete deletes,
// whatever text the keyboard gives it; a Ctrl or Ctrl+Shift combination is a
// command (copy, paste, undo, select all) except for a formatting character
// such as a zero-width joiner, which the text field inserts whatever the
// modifiers, and for Ctrl+M, the carriage return, which the field refuses as
// it refuses Enter (Ctrl with Enter itself stays a command). Alt, AltGr and
// Meta combinations type their text.
bool typesText(const QKeyEvent& event)
{
    const QString typed = event.text();
    if (typed.isEmpty() || event.key() == Qt::Key_Delete)
        return false;
    const Qt::KeyboardModifiers modifiers =
        event.modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const bool command = modifiers == Qt::ControlModifier || modifiers == (Qt::ControlModifier | Qt::ShiftModifier);
    const bool carriageReturnByLetter =
        typed == QLatin1String("\r") && event.key() != Qt::Key_Return && event.key() != Qt::Key_Enter;
    return !command || typed.front().category() == QChar::Other_Format || carriageReturnByLetter;
}

}  // namespace

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        deliverEvent([this, up = event->key() == Qt::Key_Up] { step(up ? +1 : -1); });
        event->accept();
        return;
    }
    if (typesText(*event) && !acceptsText(event->text())) {
        typeEachCharacter(event->text(), 0, 0);
        event->accept();
        return;
    }
    TEdit::keyPressEvent(event);
}

void TSpinEdit::inputMethodEvent(QInputMethodEvent* event)
{
    // A composition in progress (a dead key waiting for its letter, an input
    // method's pre-edit text) stays out of the field: it would replace the
    // selected text before a single character had been tested. Only the
    // committed text is typed, one character at a time.
    event->accept();
    const QString committed = event->commitString();
    if (committed.isEmpty()) {
        if (event->replacementLength() > 0) {  // the input method deletes text around the caret
            QInputMethodEvent deletion;
            deletion.setCommitString(QString(), event->replacementStart(), event->replacementLength());
            TEdit::inputMethodEvent(&deletion);
        }
        return;
    }
    typeEachCharacter(committed, event->replacementStart(), event->replacementLength());
}

void TSpinEdit::typeEachCharacter(const QString& text, int replacementStart, int replacementLength)
{
    bool first = true;
    for (const char32_t c : text.toUcs4()) {
        if (!acceptsCharacter(c)) {
            QApplication::beep();
            continue;
        }
        QInputMethodEvent typed;
        typed.setCommitString(QString::fromUcs4(&c, 1), first ? replacementStart : 0, first ? replacementLength : 0);
        first = false;
        TEdit::inputMethodEvent(&typed);
    }
}

void TSpinEdit::resizeEvent(QResizeEvent* event)
{
    TEdit::resizeEvent(event);
    // Inside the border, the up button above the down button, each about half the inner height.
    const int border = 2;
    const int innerHeight = height() - 2 * border;
    const int upHeight = innerHeight / 2;
    const int x = width() - border - kButtonWidth;
    m_up->setGeometry(x, border, kButtonWidth, upHeight);
    m_down->setGeometry(x, border + upHeight, kButtonWidth, innerHeight - upHeight);
}

bool TSpinEdit::event(QEvent* event)
{
    // Up and Down belong to the field: no window shortcut is looked for, and
    // letting them go does not restart the caret's blink, whose repaint would
    // otherwise join the comparison panel's and hold it up.
    if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            event->accept();
            return true;
        }
    }
    return TEdit::event(event);
}
