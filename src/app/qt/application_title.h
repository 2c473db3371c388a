#pragma once
// The application title where the desktop shows the program's name.
#include <QString>
#include <QWidget>

// The application title, derived once from the executable's file name: the
// error box's caption.
const QString& applicationTitle();

// The application title as the text of the program's taskbar entry, as far as
// the desktop takes it from the program: the window's icon name under X11
// (the name a window list shows for it, where the caption is for its title
// bar), and the application id under Wayland, by which the desktop finds the
// program's menu entry, the installed sizematch.desktop.
void nameTaskbarEntry(QWidget& window);
