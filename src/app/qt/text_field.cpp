/*
 * Adds selection by focus reason to the base class's focus handling.
 */
#include "app/qt/text_field.h"

#include <QFocusEvent>

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // A closing context menu gives focus back with the popup reason; selecting all then would lose
    // the user's selection.
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        selectAll();
}
