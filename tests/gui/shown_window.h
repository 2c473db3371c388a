#pragma once
// Helpers shared by the widget tests: the window shown and active as the
// program shows it, and a control found by its object name.
#include <QTest>
#include <QWidget>

#include "app/form1.h"

// Shows the window and waits until it is active, so that focus and keys
// behave as they do for the user.
inline bool showActive(TForm1& form)
{
    form.show();
    form.activateWindow();
    return QTest::qWaitForWindowActive(&form);
}

// The window's direct child with the given object name, or nullptr.
inline QWidget* control(TForm1& form, const QByteArray& name)
{
    return form.findChild<QWidget*>(QString::fromLatin1(name), Qt::FindDirectChildrenOnly);
}
