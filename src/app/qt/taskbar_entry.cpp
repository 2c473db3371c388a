/*
 * The icon text belongs to one window; the desktop file name is application-wide, so the last call
 * wins.
 */
#include "app/qt/taskbar_entry.h"

#include <QGuiApplication>

#include "app/qt/application_title.h"

void nameTaskbarEntry(QWidget& window)
{
    window.setWindowIconText(ApplicationTitle());
    QGuiApplication::setDesktopFileName(ApplicationTitle());
}
