// Program entry: the start-up settings, the experiment window and the event
// loop, nothing else.
// The program reads no command line, configuration or environment of its own.
#include <QApplication>
#include <csignal>
#include <string>

#include "app/program/session_bus.h"
#include "app/program/toolkit_name.h"
#include "app/program/wayland_scale.h"
#include "app/program/window_destroyed.h"
#include "app/program/x11_icon_name.h"
#include "app/qt/application_title.h"
#include "app/qt/event_boundary.h"
#include "app/qt/fixed_look.h"
#include "app/qt/form1.h"
#include "app/qt/toolkit_texts.h"
#include "app/qt/unscaled_pixels.h"
#include "app/qt/window_font.h"

namespace {

// A write past the file-size limit, or into a pipe whose reader went away,
// then fails, and the save reports EWriteError, instead of the signal ending
// the program.
void ignoreSignalsThatWouldEndASave()
{
    std::signal(SIGXFSZ, SIG_IGN);
    std::signal(SIGPIPE, SIG_IGN);
}

// A last net for an error that escapes a handler's own boundary.
class Application : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject* receiver, QEvent* event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (...) {
            showCaughtError();
            return false;
        }
    }
};

}  // namespace

int main(int argc, char** argv)
{
    keepLookFromEnvironment();  // first: the settings below set toolkit variables of their own
    keepPixelsUnscaled();
    cancelWaylandOutputScale();
    ignoreSignalsThatWouldEndASave();
    startNoSessionBus();
    loadFontConfiguration();
    // The program reads no command line: the toolkit sees the program's name alone.
    std::string toolkitName = toolkitProgramName(argc > 0 ? argv[0] : nullptr);
    int toolkitArgc = 1;
    char* toolkitArgv[] = {toolkitName.data(), nullptr};
    Application application(toolkitArgc, toolkitArgv);
    application.setQuitOnLastWindowClosed(false);  // the window's close ends the program
    fixLook();
    installJapaneseToolkitTexts();
    installWindowFontSubstitute();
    applicationTitle();

    TForm1 Form1;
    const LegacyIconName iconName(Form1);
    Form1.show();
    Form1.activateWindow();
    const ProgramEndsWithWindow ending(Form1);
    return application.exec();
}
