#pragma once
#include <QLineEdit>
#include <QString>

// A one-line text field. Entering it in any way but a mouse click (Tab, the
// program naming it the active control, the window becoming active) selects
// its whole text, so that typing replaces it; a click places the caret.
//
// Its undo history keeps one large edit, not every one: the toolkit keeps a
// record per character, about 1 MB for a paste of the longest text a field
// takes, and would keep each for good. A paste, a cut or any other edit of
// many characters becomes the field's one undo step, as in the edit control
// the program was made for: Ctrl+Z takes it back, and again brings it back.
class TEdit : public QLineEdit {
    Q_OBJECT
public:
    explicit TEdit(QWidget* parent);

protected:
    void focusInEvent(QFocusEvent* event) override;

private:
    void keepOneLargeStep(const QString& edited);

    QString m_lastText;  // the text before the change that is being reported
    bool m_replaying = false;
};
