#pragma once
#include <QLineEdit>

// A one-line text field. Entering it in any way but a mouse click (Tab, the
// program naming it the active control, the window becoming active) selects
// its whole text, so that typing replaces it; a click places the caret.
//
// Only the left and the right mouse button work the field: the left places
// the caret and selects, the right opens its menu, and each gives it the
// focus. The middle button (the X paste of the primary selection) and every
// other button do nothing at all. Cut and paste by the keyboard and the menu
// stay.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
};
