#pragma once
// The push buttons and the series items take the keyboard focus from the left
// mouse button only: a right or middle click leaves it where it was.
//
// Qt hands the focus to a control with click focus on a press of any
// button (and on a double click), before the control sees the event. Such a
// control therefore takes the focus from Tab alone (Qt::TabFocus, or no focus
// at all for a series item that is not selected), and takes it from the mouse
// here, in its own press handler, which a double click reaches as well.
#include <QMouseEvent>
#include <QWidget>

inline void takeFocusFromLeftButton(QWidget& control, const QMouseEvent& press)
{
    if (press.button() == Qt::LeftButton && !control.hasFocus())
        control.setFocus(Qt::MouseFocusReason);
}
