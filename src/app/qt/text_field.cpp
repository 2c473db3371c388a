#include "app/qt/text_field.h"

#include <QFocusEvent>
#include <algorithm>

namespace {

// Edits of fewer characters, as a hand types them, stay in the toolkit's own
// history, which groups consecutive typing into one step.
constexpr qsizetype kLargeEdit = 64;

}  // namespace

TEdit::TEdit(QWidget* parent) : QLineEdit(parent)
{
    // The toolkit reports an edit (textEdited) before the change of text.
    connect(this, &QLineEdit::textEdited, this, &TEdit::keepOneLargeStep);
    connect(this, &QLineEdit::textChanged, this, [this](const QString& text) { m_lastText = text; });
}

void TEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (event->reason() != Qt::MouseFocusReason && event->reason() != Qt::PopupFocusReason)
        selectAll();
}

// Replays a large edit as the history's only step: the earlier text set again
// (which empties the history), the changed part selected and replaced.
void TEdit::keepOneLargeStep(const QString& edited)
{
    // The size field reports each change of its own; it is not replayed.
    if (m_replaying || metaObject() != &TEdit::staticMetaObject)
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
