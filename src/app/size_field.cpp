#include "app/size_field.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLocale>
#include <QPainter>
#include <QStyleOptionButton>
#include <utility>

#include "app/event_boundary.h"
#include "app/integer_text.h"

SpinArrowButton::SpinArrowButton(Direction direction, QWidget* parent) : QAbstractButton(parent), m_direction(direction)
{
    setFocusPolicy(Qt::NoFocus);
    setAutoRepeat(true);
    setAutoRepeatDelay(400);
    setAutoRepeatInterval(100);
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

TSpinEdit::TSpinEdit(QWidget* parent)
    : TEdit(parent), m_up(new SpinArrowButton(SpinArrowButton::Direction::Up, this)),
      m_down(new SpinArrowButton(SpinArrowButton::Direction::Down, this))
{
    setTextMargins(0, 0, kButtonWidth, 0);
    setText(QStringLiteral("0"));
    for (SpinArrowButton* button : {m_up, m_down}) {
        button->setCursor(Qt::ArrowCursor);
        button->installEventFilter(this);
        // A press enters the field, selecting its text, as any entry but a click into the text does.
        connect(button, &QAbstractButton::pressed, this, [this] {
            if (!hasFocus())
                setFocus(Qt::OtherFocusReason);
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
    setText(newText);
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

bool TSpinEdit::acceptsCharacter(QChar c)
{
    if (c == QLatin1Char('\r'))
        return false;
    if (c.unicode() < 32)
        return true;
    if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-'))
        return true;
    return QLocale::system().decimalPoint() == QString(c);
}

void TSpinEdit::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Up || event->key() == Qt::Key_Down) {
        deliverEvent([this, up = event->key() == Qt::Key_Up] { step(up ? +1 : -1); });
        event->accept();
        return;
    }
    // Keyboard shortcuts (Ctrl+V, Alt+C, …) and the Delete key are not typed characters.
    const bool shortcut = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
    const QString typed = event->text();
    if (!shortcut && event->key() != Qt::Key_Delete && !typed.isEmpty()) {
        for (const QChar c : typed) {
            if (!acceptsCharacter(c)) {
                QApplication::beep();
                event->accept();
                return;
            }
        }
    }
    TEdit::keyPressEvent(event);
}

void TSpinEdit::focusInEvent(QFocusEvent* event)
{
    TEdit::focusInEvent(event);
    m_enteredByMouse = event->reason() == Qt::MouseFocusReason;
}

void TSpinEdit::mousePressEvent(QMouseEvent* event)
{
    // A click into the text: the caret goes where the click is.
    m_enteredByMouse = false;
    TEdit::mousePressEvent(event);
}

bool TSpinEdit::eventFilter(QObject* watched, QEvent* event)
{
    // The toolkit hands the focus to the field, as the nearest focusable widget
    // under the pointer, before an arrow button sees its press. Entering the
    // field by an arrow button is no click into the text: select it all.
    if ((watched == m_up || watched == m_down) &&
        (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick)) {
        const bool entered = std::exchange(m_enteredByMouse, false);
        if (entered && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            selectAll();
    }
    return TEdit::eventFilter(watched, event);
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
