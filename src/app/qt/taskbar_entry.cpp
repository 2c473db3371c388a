#include "app/qt/taskbar_entry.h"

#include <QGuiApplication>

#include "app/qt/event_boundary.h"

void nameTaskbarEntry(QWidget& window)
{
    window.setWindowIconText(ApplicationTitle());
    QGuiApplication::setDesktopFileName(ApplicationTitle());
}
