// Build-time tool: writes the window icon as the PNG that the desktop's menu
// shows, so that the installed icon is the program's own drawing.
//
//     write_icon FILE.png
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <cstdio>

#include "app/qt/glyphs.h"

int main(int argc, char** argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() != 2) {
        std::fputs("usage: write_icon FILE.png\n", stderr);
        return 2;
    }
    const QImage icon = programIcon().pixmap(32, 32).toImage();
    if (icon.size() != QSize(32, 32) || !icon.save(arguments[1], "PNG")) {
        std::fprintf(stderr, "write_icon: cannot write %s\n", qPrintable(arguments[1]));
        return 1;
    }
    return 0;
}
