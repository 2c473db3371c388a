#pragma once
#include <QLineEdit>
#include <QString>
#include <cstdint>

// A one-line text field. Entering it in any way but a mouse click (Tab, an
// arrow key on a button, the program naming it the active control, start-up)
// selects its whole text, so that typing replaces it; a click places the
// caret. Coming back to the window (from another window, an error box or a
// restore from minimised) is no entry: the caret and any selection stay as
// they were.
//
// Only the left and the right mouse button work the field: the left places
// the caret and selects, the right opens its menu, and each gives it the
// focus. The middle button (the X paste of the primary selection) and every
// other button do nothing at all. Cut and paste by the keyboard and the menu
// stay.
//
// Its undo history keeps one large edit, not every one: Qt keeps a
// record per character, about 1 MB for a paste of the longest text a field
// takes, and would keep each for good. A paste, a cut or any other edit of
// many characters becomes the field's one undo step, as in the edit control
// the program was made for: Ctrl+Z takes it back, and again brings it back.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);

    // Enters the field as the program does: the focus, with the whole text
    // selected. In a window that is not active the field gets the focus when
    // the window becomes active, and that selects nothing: its text is
    // selected now.
    void enter();

protected:
    // For a field that reports each change of its own (the size field): its
    // edits stay in Qt's own history, none replayed as one step.
    void keepQtUndoHistory() { m_oneLargeStep = false; }

    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    void keepOneLargeStep(const QString& edited);

    QString m_lastText;  // the text before the change that is being reported
    bool m_replaying = false;
    bool m_oneLargeStep = true;
};

// The field's whole text as a 32-bit integer, or EConvertError
// "'%s' は整数ではありません" with the text as typed. The field is unchanged.
std::int32_t ReadIntegerField(const QLineEdit* field);
