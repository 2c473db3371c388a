// Program entry: the start-up, the experiment window and the event loop,
// nothing else.
// The program reads no command line, configuration or environment of its own.
#include "app/program/startup.h"
#include "app/qt/form1.h"

int main(int argc, char** argv)
{
    ProgramStartup startup(argc, argv);
    TForm1 Form1;
    return startup.run(Form1);
}
