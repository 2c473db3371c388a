/*
 * Derives the program's title from the executable's path on first use, keeps it for the whole run,
 * and gives it to the window's taskbar entry.
 */
#include "app/qt/application_title.h"

#include <QCoreApplication>
#include <QGuiApplication>

#include "shared/core/messages.h"

const QString& applicationTitle()
{
    static const QString title =
        QString::fromStdString(applicationTitleOf(QCoreApplication::applicationFilePath().toStdString()));
    return title;
}

void nameTaskbarEntry(QWidget& window)
{
    window.setWindowIconText(applicationTitle());
    QGuiApplication::setDesktopFileName(applicationTitle());
}
