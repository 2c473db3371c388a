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
//
// Every character typed into the field is tested first, whatever route it
// takes (a key, a dead key's composition, an input method's committed text):
// only digits, "+", "-", the locale's decimal separator and control
// characters other than carriage return pass. A refused character is dropped
// with the alert sound; the others of the same text go in. Pasted text is not
// tested.
#include <QAbstractButton>
#include <QTimer>
#include <cstdint>
#include <functional>

#include "app/qt/text_field.h"

// An arrow button of the size field, worked by the left mouse button only.
// A press shows it pressed; releasing over it steps once. While it is held,
// it steps 400 ms after the press and then every 100 ms, each time only while
// the pointer is over it: moving off suspends the steps, moving back resumes
// them at the next 100 ms tick. A modal box over the window ends the hold, as
// the release then goes to the box. The right and middle buttons do nothing,
// and the button never takes the keyboard focus. Each step is one clicked().
class SpinArrowButton : public QAbstractButton {
    Q_OBJECT
public:
    enum class Direction { Up, Down };
    static constexpr int kRepeatDelayMs = 400;
    static constexpr int kRepeatIntervalMs = 100;

    SpinArrowButton(Direction direction, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool event(QEvent* event) override;

private:
    void repeatStep();
    void letGo();

    Direction m_direction;
    QTimer m_repeat;
    bool m_held = false;  // the left button went down on this button and is not up yet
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

    // For the tests, which press and hold the arrow buttons; the program
    // itself never asks for them.
    SpinArrowButton* upButton() const { return m_up; }
    SpinArrowButton* downButton() const { return m_down; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

private:
    void step(int delta);
    void raiseChange();
    static bool acceptsCharacter(char32_t c);
    static bool acceptsText(const QString& text);
    // Types the characters of a text one at a time, each tested: a refused one
    // is dropped with the alert sound, the others go in, each a change of its
    // own. The first that goes in takes the replacement of text around the
    // caret along; a text with none accepted changes nothing.
    void typeEachCharacter(const QString& text, int replacementStart, int replacementLength);

    SpinArrowButton* m_up;
    SpinArrowButton* m_down;
};
