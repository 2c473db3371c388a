#include "app/qt/text_field.h"

#include <QFocusEvent>
#include <QMouseEvent>
#include <algorithm>

#include "app/core/integer_text.h"

namespace {

// Edits of fewer characters, as a hand types them, stay in Qt's own
// history, which groups consecutive typing into one step.
constexpr qsizetype kLargeEdit = 64;

bool worksTheField(Qt::MouseButton button)
{
    return button == Qt::LeftButton || button == Qt::RightButton;
}

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // Qt reports an edit (textEdited) before the change of text.
    connect(this, &QLineEdit::textEdited, this, &TEdit::keepOneLargeStep);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_lastText = text; });
    // Qt would give the focus to the field on a press of any mouse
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
    // The middle button's release is where Qt pastes the X selection.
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

// Replays a large edit as the history's only step: the earlier text set again
// (which empties the history), the changed part selected and replaced.
void TEdit::keepOneLargeStep(const QString& edited)
{
    if (m_replaying || !m_oneLargeStep)
        return;
    const QString before = m_lastText;
    const qsizetype shorter = std::min(before.size(), edited.size());
    qsizetype prefix = 0;
    while (prefix < shorter && before[prefix] == edited[prefix])
        ++prefix;
    qsizetype suffix = 0;
    while (suffix < shorter - prefix && before[before.size() - 1 - suffix] == edited[edited.size() - 1 - suffix])
        ++suffix;
    const qsizetype removed = before.size() - prefix - suffix;
    const QString inserted = edited.mid(prefix, edited.size() - prefix - suffix);
    if (removed + inserted.size() < kLargeEdit)
        return;
    const int cursor = cursorPosition();
    m_replaying = true;
    setText(before);
    setSelection(static_cast<int>(prefix), static_cast<int>(removed));
    insert(inserted);
    setCursorPosition(cursor);
    m_replaying = false;
}

std::int32_t ReadIntegerField(const QLineEdit* field)
{
    return readIntegerText(field->text().toStdString());
}
