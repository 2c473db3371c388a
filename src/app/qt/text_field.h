#pragma once
#include <QLineEdit>

// A one-line text field. Entering it in any way but a mouse click (Tab, the
// program naming it the active control, the window becoming active) selects
// its whole text, so that typing replaces it; a click places the caret.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent) : QLineEdit(parent) {}

protected:
    void focusInEvent(QFocusEvent* event) override;
};
