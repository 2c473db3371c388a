#pragma once
// Helpers shared by the widget tests: the window shown and active as the
// program shows it, and its controls found by name.
#include <QTest>
#include <QWidget>

#include "app/qt/form1.h"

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

// The focusable things of the window by name; the series box's items are
// "RadioGroup1[0]" and "RadioGroup1[1]".
inline QWidget* named(TForm1& form, const QByteArray& name)
{
    if (name == "RadioGroup1[0]")
        return form.RadioGroup1->item(0);
    if (name == "RadioGroup1[1]")
        return form.RadioGroup1->item(1);
    return control(form, name);
}

inline QByteArray nameOf(TForm1& form, const QWidget* widget)
{
    if (!widget)
        return "(none)";
    for (int i = 0; i < form.RadioGroup1->count(); ++i)
        if (widget == form.RadioGroup1->item(i))
            return "RadioGroup1[" + QByteArray::number(i) + "]";
    return widget->objectName().toLatin1();
}
