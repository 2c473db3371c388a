// Shows the menu of a text field holding 30, caret placed and nothing
// selected, as the program's start-up makes it (look, language, font), at the
// screen position given, until it is ended. The end-to-end scenario field_menu
// compares the program's own menu with it.
#include <QApplication>
#include <QMenu>
#include <cstdio>
#include <cstdlib>

#include "app/program/startup.h"
#include "app/qt/text_field.h"

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s X Y\n", argv[0]);
        return 2;
    }
    const QPoint at(std::atoi(argv[1]), std::atoi(argv[2]));
    const ProgramStartup startup(argc, argv);
    TEdit field(nullptr);
    field.setText(QStringLiteral("30"));
    field.setCursorPosition(0);
    QMenu* menu = field.createStandardContextMenu();
    menu->popup(at);
    return QApplication::exec();
}
