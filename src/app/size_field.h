#pragma once
// The size field: a one-line text field with an up and a down arrow button
// inside its right edge. It keeps no number of its own; its text is its state.
//
// Reading the value never fails (a text that is not an integer reads as 0).
// Writing the value writes plain decimal and, when the text changes, calls
// OnChange directly inside the write, so an error there reaches the writer.
// Every input of the user (a typed character, a deletion, a paste, an Up or
// Down key, a click or auto-repeat of an arrow button) raises OnChange once,
// as an event of its own.
#include <QAbstractButton>
#include <cstdint>
#include <functional>

#include "app/text_field.h"

class SpinArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Direction { Up, Down };
    SpinArrowButton(Direction direction, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Direction m_direction;
};

class TSpinEdit : public TEdit {
    Q_OBJECT
public:
    static constexpr int kButtonWidth = 15;

    explicit TSpinEdit(QWidget* parent);

    std::int32_t Value() const;
    void setValue(std::int32_t value);

    // The change handler, called with the field's text already changed.
    std::function<void()> OnChange;

    SpinArrowButton* upButton() const { return m_up; }
    SpinArrowButton* downButton() const { return m_down; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void step(int delta);
    void raiseChange();
    static bool acceptsCharacter(QChar c);

    SpinArrowButton* m_up;
    SpinArrowButton* m_down;
    // The field has just received the focus from a mouse press that has not
    // reached the field or an arrow button yet.
    bool m_enteredByMouse = false;
};
