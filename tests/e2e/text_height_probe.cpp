// Prints the window font's text height at the pixel size given, measured as
// the program measures it at start-up, on the display it runs on.
#include <QFontMetrics>
#include <cstdio>
#include <cstdlib>

#include "app/program/startup.h"
#include "app/qt/window_font.h"

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PIXELS\n", argv[0]);
        return 2;
    }
    const ProgramStartup startup(argc, argv);
    std::printf("%d\n", QFontMetrics(windowFont(std::atoi(argv[1]))).height());
    return 0;
}
