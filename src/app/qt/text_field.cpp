#include "app/qt/text_field.h"

#include <QFocusEvent>
#include <QMouseEvent>

namespace {

bool worksTheField(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton;
}

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // The toolkit would give the focus to the field on a press of any mouse
    // button, before the field sees it. The field takes it from Tab, and from
    // the buttons that work it in its own press handler.
    setFocusPolicy(Qt::TabFocus);
}

void TEdit::enter()
{
    setFocus(Qt::OtherFocusReason);
    if (!hasFocus())
        selectAll();
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    switch (event->reason()) {
    case Qt::MouseFocusReason:         // a click places the caret
    case Qt::PopupFocusReason:         // the field's menu closed
    case Qt::ActiveWindowFocusReason:  // back to the window
        break;
    default:
        selectAll();
        break;
    }
}

void TEdit::mousePressEvent(QMouseEvent* event)
{
    if (!worksTheField(event->button())) {
        event->accept();
        return;
    }
    if (!hasFocus())
        setFocus(Qt::MouseFocusReason);
    QLineEdit::mousePressEvent(event);
}

void TEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // The middle button's release is where the toolkit pastes the X selection.
    if (!worksTheField(event->button())) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TEdit::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!worksTheField(event->button())) {
        event->accept();
        return;
    }
    QLineEdit::mouseDoubleClickEvent(event);
}
