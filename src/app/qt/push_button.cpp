#include "app/qt/push_button.h"

#include <QShortcut>

#include "app/qt/left_button_focus.h"

TButton::TButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
    setFocusPolicy(Qt::TabFocus);
    setAutoDefault(true);  // Enter presses the focused button, and only that one
    // An access key ignores case: Qt's Alt+letter takes Caps Lock
    // already, and Shift with it presses the button as well.
    if (const QKeySequence accessKey = QKeySequence::mnemonic(caption); !accessKey.isEmpty()) {
        const QKeyCombination key = accessKey[0];
        auto* shifted = new QShortcut(QKeyCombination(key.keyboardModifiers() | Qt::ShiftModifier, key.key()), this);
        connect(shifted, &QShortcut::activated, this, &QAbstractButton::animateClick);
    }
}

void TButton::mousePressEvent(QMouseEvent* event)
{
    takeFocusFromLeftButton(*this, *event);
    QPushButton::mousePressEvent(event);
}
