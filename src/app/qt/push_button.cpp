#include "app/qt/push_button.h"

#include "app/qt/left_button_focus.h"

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(true);  // Enter presses the focused button, and only that one
}

void TButton::mousePressEvent(QMouseEvent* event)
{
    takeFocusFromLeftButton(*this, *event);
    QPushButton::mousePressEvent(event);
}
